{
  {{__MODULE_NAME__}}Main.PAS: the main form of the Delphi sample {{__EXAMPLE_PROJECT_NAME__}}: it
  reads every row of {{__TABLE_NAME__}} through {{__DELPHI_CLASS_NAME__}} into a grid.

  Project:   {{__PROJECT_NAME__}}
  Author:    {{__AUTHOR__}}
  Version:   {{__VERSION__}}
  Copyright: {{__COPYRIGHT__}}
  Generated: {{__DATETIME__}}
}
unit {{__MODULE_NAME__}}Main;

{$IFDEF FPC}
  {$MODE DELPHI}
{$ENDIF}

interface

uses
  SysUtils, Classes, Controls, Forms, StdCtrls, Grids, Dialogs, KT4Lib30, {{__MODULE_NAME__}};

type
  T{{__NAKED_CLASS_NAME__}}Form = class(TForm)
    lblServer: TLabel;
    cbServer: TComboBox;
    lblAddress: TLabel;
    edtAddress: TEdit;
    lblUser: TLabel;
    edtUser: TEdit;
    lblPassword: TLabel;
    edtPassword: TEdit;
    btnRead: TButton;
    grdRows: TStringGrid;
    procedure btnReadClick(Sender: TObject);
  private
    procedure ShowRow(Row: Integer; const Rec: {{__RECORD_DELPHI_NAME__}});
  end;

var
  {{__NAKED_CLASS_NAME__}}Form: T{{__NAKED_CLASS_NAME__}}Form;

implementation

{$R *.DFM}

const
  ServerCodes: array [0..4] of Integer = (SA_SQLite_Client, SA_PostgreSQL_Client,
    SA_MySQL_Client, SA_SQLServer_Client, SA_ODBC_Client);

procedure T{{__NAKED_CLASS_NAME__}}Form.ShowRow(Row: Integer; const Rec: {{__RECORD_DELPHI_NAME__}});
begin
  grdRows.RowCount := Row + 1;
  grdRows.Cells[0, Row] := IntToStr(Row);
end;

procedure T{{__NAKED_CLASS_NAME__}}Form.btnReadClick(Sender: TObject);
var
  Connection: kt4_connection_t;
  Table: {{__DELPHI_CLASS_NAME__}};
  Rec: {{__RECORD_DELPHI_NAME__}};
  Row: Integer;
begin
  if not KT4MakeConnection(ServerCodes[cbServer.ItemIndex], edtAddress.Text + '@{{__DATABASE_NAME__}}',
    edtUser.Text, edtPassword.Text, Connection) then
  begin
    ShowMessage('The address, user or password is too long.');
    Exit;
  end;
  Table := {{__DELPHI_CLASS_NAME__}}.Create(@Connection);
  try
    if (Table.Connect <> KT4_OK) or (Table.Select <> KT4_OK) then
    begin
      ShowMessage(Table.ErrorText);
      Exit;
    end;
    Row := 0;
    while Table.FetchNext(Rec) = 1 do
    begin
      Inc(Row);
      ShowRow(Row, Rec);
    end;
  finally
    Table.Free;
    FillChar(Connection, SizeOf(Connection), 0);
  end;
end;

end.
