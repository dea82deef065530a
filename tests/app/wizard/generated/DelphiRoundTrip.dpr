{ Compiled with Free Pascal by the end-to-end test against a generated project of the sample
  database: the Delphi wrapper reads every customer through the library (a NULL as "null"),
  inserts one, reads it back by its primary key and deletes it by that key.

    DelphiRoundTrip <client code> <connection text> <user>     (password: QUILLET_PASSWORD) }
program DelphiRoundTrip;

{$MODE DELPHI}

uses
  SysUtils, KT4Lib30, customers;

var
  Connection: kt4_connection_t;
  Table: Tcustomers;
  Rec: Tcustomers_Record;
  Inserted: Integer;
  Line: AnsiString;
  Key: Tcustomers_Record;
begin
  if not KT4MakeConnection(StrToInt(ParamStr(1)), ParamStr(2), ParamStr(3),
    GetEnvironmentVariable('QUILLET_PASSWORD'), Connection) then
    Halt(2);
  Table := Tcustomers.Create(@Connection);
  if (Table.Connect <> KT4_OK) or (Table.Select <> KT4_OK) then
  begin
    WriteLn('failed: ', Table.ErrorText);
    Halt(1);
  end;
  while Table.FetchNext(Rec) = 1 do
  begin
    Line := IntToStr(Rec.i_id) + '|' + Rec.str_name + '|' + Rec.str_country + '|';
    { credit_limit is the fifth column }
    if Rec.is_null[4] then
      Line := Line + 'null|'
    else
      Line := Line + FormatFloat('0.00', Rec.f_credit_limit) + '|';
    if Rec.d_created_at.valid = 1 then
      Line := Line + FormatDateTime('yyyy-mm-dd hh:nn:ss', Rec.d_created_at.date_time);
    WriteLn(Line);
  end;
  if (Table.SelectByKey('id', '1') = KT4_OK) and (Table.FetchNext(Rec) = 1) then
    WriteLn('text ', Table.ColumnName(1), '=', Table.ColumnText(1), ' of ', Table.ColumnCount);
  Rec.str_name := 'Delphi row';
  Rec.d_created_at.valid := 0;
  Inserted := Table.Insert(Rec);
  WriteLn('inserted ', Inserted);
  Key := Rec;
  if Table.SelectByPrimaryKey(Key) = KT4_OK then
    while Table.FetchNext(Rec) = 1 do
      WriteLn('read back ', Rec.str_name, '|', Rec.d_created_at.valid, '|', Rec.is_null[6]);
  WriteLn('deleted ', Table.DeleteByPrimaryKey(Key));
  Table.Free;
end.
