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
  end;

var
  {{__NAKED_CLASS_NAME__}}Form: T{{__NAKED_CLASS_NAME__}}Form;

implementation

{$R *.DFM}

const
  ServerCodes: array [0..4] of Integer = (SA_SQLite_Client, SA_PostgreSQL_Client,
    SA_MySQL_Client, SA_SQLServer_Client, SA_ODBC_Client);

procedure T{{__NAKED_CLASS_NAME__}}Form.btnReadClick(Sender: TObject);
var
  Connection: kt4_connection_t;
  Table: {{__DELPHI_CLASS_NAME__}};
  Rec: {{__RECORD_DELPHI_NAME__}};
  Row, Column: Integer;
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
    grdRows.ColCount := Table.ColumnCount;
    grdRows.RowCount := 2;
    for Column := 0 to Table.ColumnCount - 1 do
      grdRows.Cells[Column, 0] := Table.ColumnName(Column);
    Row := 0;
    while Table.FetchNext(Rec) = 1 do
    begin
      Inc(Row);
      grdRows.RowCount := Row + 1;
      for Column := 0 to Table.ColumnCount - 1 do
        grdRows.Cells[Column, Row] := Table.ColumnText(Column);
    end;
  finally
    Table.Free;
    FillChar(Connection, SizeOf(Connection), 0);
  end;
end;

end.
