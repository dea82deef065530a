program Project1;
{ The Delphi client of the web service {{__WS_SERVICENAME__}} (project {{__PROJECT_NAME__}}). }

{$APPTYPE CONSOLE}

uses
  Unit1 in 'Unit1.pas';

begin
  WriteLn(ServiceName, ' at ', ServiceURL);
end.
