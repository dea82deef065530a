unit Unit1;
{ A Delphi client of the web service {{__WS_SERVICENAME__}} (project {{__PROJECT_NAME__}}).
  The WSDL importer writes the service's interface unit beside this file; the client reaches the
  service at {{__WS_URL__}}:{{__WS_PORT__}}. }

interface

const
  ServiceName = '{{__WS_SERVICENAME__}}';
  ServiceURL = '{{__WS_URL__}}:{{__WS_PORT__}}';

implementation

end.
