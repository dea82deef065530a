{
  {{__EXAMPLE_PROJECT_NAME__}}.DPR: the Delphi sample of {{__TABLE_NAME__}} ({{__PROJECT_NAME__}})
}
program {{__EXAMPLE_PROJECT_NAME__}};

uses
  Forms,
  KT4Lib30 in '..\..\SRC\DELPHI\KT4Lib30.PAS',
  {{__MODULE_NAME__}} in '..\..\SRC\DELPHI\{{__MODULE_NAME__}}.PAS',
  {{__MODULE_NAME__}}Main in '{{__MODULE_NAME__}}Main.PAS' {{{__NAKED_CLASS_NAME__}}Form};

{$R *.RES}

begin
  Application.Initialize;
  Application.CreateForm(T{{__NAKED_CLASS_NAME__}}Form, {{__NAKED_CLASS_NAME__}}Form);
  Application.Run;
end.
