{
  {{__MODULE_NAME__}}.PAS: {{__TABLE_NAME__}} for Delphi and Free Pascal, over the class
  {{__CLASS_NAME__}} of the library {{__PROJECT_NAME__}}

  Project:   {{__PROJECT_NAME__}}
  Database:  {{__DATABASE_NAME__}}
  Author:    {{__AUTHOR__}}
  Version:   {{__VERSION__}}
  Copyright: {{__COPYRIGHT__}}
  Generated: {{__DATETIME__}}
}
unit {{__MODULE_NAME__}};

{$IFDEF FPC}
  {$MODE DELPHI}
  {$PACKRECORDS C}
{$ENDIF}

interface

uses
  SysUtils, DateUtils, KT4Lib30;

const
  { the columns of {{__TABLE_NAME__}} }{{__DEFINE_FIELDS__}}
type
  { one row as the library reads and writes it (the C record {{__RECORD_STRUCTURE_NAME__}}) }
  {{__RECORD_DELPHI_NAME__}}_C = record{{__DEFINE_DELPHI_STRUCTURE__}}  end;
  P{{__RECORD_DELPHI_NAME__}}_C = ^{{__RECORD_DELPHI_NAME__}}_C;

  { the same row with Delphi types; is_null is True for a NULL column (every column, in the
    order of the column constants), a date's valid flag is 1 for a value and 0 for NULL }
  {{__RECORD_DELPHI_NAME__}} = record{{__DEFINE_DELPHI_RECORD__}}  end;

  { {{__TABLE_NAME__}} through the library: Connect, then Select and FetchNext until it answers
    0. Results are KT4_OK (0), a count, or KT4_FAILED (-1) with the reason in ErrorText. }
  {{__DELPHI_CLASS_NAME__}} = class
  private
    FHandle: Pointer;
  public
    { Connection: nil takes the library's default connection (kt4_init_lib) }
    constructor Create(Connection: Pkt4_connection_t);
    destructor Destroy; override;
    function Connect: Integer;
    function Select: Integer;
    function SelectByKey(const KeyColumn, Key: AnsiString): Integer;
<KEY_ONLY>
    { the row whose primary key equals the key fields of Key }
    function SelectByPrimaryKey(const Key: {{__RECORD_DELPHI_NAME__}}): Integer;
</KEY_ONLY>
    { 1: the next row is in Rec; 0: no more rows; KT4_FAILED }
    function FetchNext(var Rec: {{__RECORD_DELPHI_NAME__}}): Integer;
    { the columns (0 to ColumnCount-1) and the current row's value of one as text }
    function ColumnCount: Integer;
    function ColumnName(Column: Integer): AnsiString;
    function ColumnText(Column: Integer): AnsiString;
<TABLE_ONLY>
    function Insert(var Rec: {{__RECORD_DELPHI_NAME__}}): Integer;
    function Update(const Rec: {{__RECORD_DELPHI_NAME__}}; const KeyColumn, Key: AnsiString): Integer;
    function Delete(const KeyColumn, Key: AnsiString): Integer;
<KEY_ONLY>
    { the row whose primary key equals the key fields of Key: 1, or 0 when there is none }
    function UpdateByPrimaryKey(const Rec, Key: {{__RECORD_DELPHI_NAME__}}): Integer;
    function DeleteByPrimaryKey(const Key: {{__RECORD_DELPHI_NAME__}}): Integer;
</KEY_ONLY>
</TABLE_ONLY>
    function Commit: Integer;
    function Rollback: Integer;
    function ErrorText: AnsiString;
  end;

procedure {{__NAKED_CLASS_NAME__}}DelphiToC(const Delphi_DataRecord: {{__RECORD_DELPHI_NAME__}};
  var pC_DataRecord: {{__RECORD_DELPHI_NAME__}}_C);
procedure {{__NAKED_CLASS_NAME__}}CToDelphi(const pC_DataRecord: {{__RECORD_DELPHI_NAME__}}_C;
  var Delphi_DataRecord: {{__RECORD_DELPHI_NAME__}});

{ the library's entries for {{__TABLE_NAME__}} }
function {{__MODULE_NAME__}}_Create(conn: Pkt4_connection_t): Pointer; cdecl; external KT4_LIBRARY;
function {{__MODULE_NAME__}}_Free(handle: Pointer): Integer; cdecl; external KT4_LIBRARY;
function {{__MODULE_NAME__}}_Connect(handle: Pointer): Integer; cdecl; external KT4_LIBRARY;
function {{__MODULE_NAME__}}_Select(handle: Pointer): Integer; cdecl; external KT4_LIBRARY;
function {{__MODULE_NAME__}}_SelectByKey(handle: Pointer; key_column, key: PAnsiChar): Integer;
  cdecl; external KT4_LIBRARY;
<KEY_ONLY>
function {{__MODULE_NAME__}}_SelectByPrimaryKey(handle: Pointer; key: P{{__RECORD_DELPHI_NAME__}}_C): Integer;
  cdecl; external KT4_LIBRARY;
</KEY_ONLY>
function {{__MODULE_NAME__}}_FetchNext(handle: Pointer; rec: P{{__RECORD_DELPHI_NAME__}}_C): Integer;
  cdecl; external KT4_LIBRARY;
function {{__MODULE_NAME__}}_ColumnCount: Integer; cdecl; external KT4_LIBRARY;
function {{__MODULE_NAME__}}_ColumnName(column: Integer): PAnsiChar; cdecl; external KT4_LIBRARY;
function {{__MODULE_NAME__}}_ColumnText(handle: Pointer; column: Integer; buffer: PAnsiChar;
  size: Integer): Integer; cdecl; external KT4_LIBRARY;
<TABLE_ONLY>
function {{__MODULE_NAME__}}_Insert(handle: Pointer; rec: P{{__RECORD_DELPHI_NAME__}}_C): Integer;
  cdecl; external KT4_LIBRARY;
function {{__MODULE_NAME__}}_Update(handle: Pointer; rec: P{{__RECORD_DELPHI_NAME__}}_C;
  key_column, key: PAnsiChar): Integer; cdecl; external KT4_LIBRARY;
function {{__MODULE_NAME__}}_Delete(handle: Pointer; key_column, key: PAnsiChar): Integer;
  cdecl; external KT4_LIBRARY;
<KEY_ONLY>
function {{__MODULE_NAME__}}_UpdateByPrimaryKey(handle: Pointer; rec, key: P{{__RECORD_DELPHI_NAME__}}_C): Integer;
  cdecl; external KT4_LIBRARY;
function {{__MODULE_NAME__}}_DeleteByPrimaryKey(handle: Pointer; key: P{{__RECORD_DELPHI_NAME__}}_C): Integer;
  cdecl; external KT4_LIBRARY;
</KEY_ONLY>
</TABLE_ONLY>
function {{__MODULE_NAME__}}_Commit(handle: Pointer): Integer; cdecl; external KT4_LIBRARY;
function {{__MODULE_NAME__}}_Rollback(handle: Pointer): Integer; cdecl; external KT4_LIBRARY;
function {{__MODULE_NAME__}}_GetError(handle: Pointer; buffer: PAnsiChar; size: Integer): Integer;
  cdecl; external KT4_LIBRARY;

implementation

procedure {{__NAKED_CLASS_NAME__}}DelphiToC(const Delphi_DataRecord: {{__RECORD_DELPHI_NAME__}};
  var pC_DataRecord: {{__RECORD_DELPHI_NAME__}}_C);
var
  y, mo, d, h, m, s, ms: Word;
  i__: Integer;
begin
  y := 0; mo := 0; d := 0; h := 0; m := 0; s := 0; ms := 0;
  { every member that the copy below leaves alone reads as -1: a date whose Delphi flag is not 1
    reaches the library as NULL, as it came from it }
  FillChar(pC_DataRecord, SizeOf(pC_DataRecord), $FF);{{__DELPHI_2C__}}
  for i__ := Low(pC_DataRecord.is_null) to High(pC_DataRecord.is_null) do
    pC_DataRecord.is_null[i__] := Ord(Delphi_DataRecord.is_null[i__]);
  if (y + mo + d + h + m + s + ms) = 0 then ;
end;

procedure {{__NAKED_CLASS_NAME__}}CToDelphi(const pC_DataRecord: {{__RECORD_DELPHI_NAME__}}_C;
  var Delphi_DataRecord: {{__RECORD_DELPHI_NAME__}});
var
  ms: Word;
  dt__: TDateTime;
  i__: Integer;
begin
  ms := 0;
  dt__ := 0;
  Finalize(Delphi_DataRecord);
  FillChar(Delphi_DataRecord, SizeOf(Delphi_DataRecord), 0);{{__C2_DELPHI__}}
  for i__ := Low(pC_DataRecord.is_null) to High(pC_DataRecord.is_null) do
    Delphi_DataRecord.is_null[i__] := pC_DataRecord.is_null[i__] <> 0;
  if (ms = 0) and (dt__ = 0) then ;
end;

constructor {{__DELPHI_CLASS_NAME__}}.Create(Connection: Pkt4_connection_t);
begin
  inherited Create;
  FHandle := {{__MODULE_NAME__}}_Create(Connection);
end;

destructor {{__DELPHI_CLASS_NAME__}}.Destroy;
begin
  if FHandle <> nil then
    {{__MODULE_NAME__}}_Free(FHandle);
  inherited Destroy;
end;

function {{__DELPHI_CLASS_NAME__}}.Connect: Integer;
begin
  Result := {{__MODULE_NAME__}}_Connect(FHandle);
end;

function {{__DELPHI_CLASS_NAME__}}.Select: Integer;
begin
  Result := {{__MODULE_NAME__}}_Select(FHandle);
end;

function {{__DELPHI_CLASS_NAME__}}.SelectByKey(const KeyColumn, Key: AnsiString): Integer;
begin
  Result := {{__MODULE_NAME__}}_SelectByKey(FHandle, PAnsiChar(KeyColumn), PAnsiChar(Key));
end;

<KEY_ONLY>
function {{__DELPHI_CLASS_NAME__}}.SelectByPrimaryKey(const Key: {{__RECORD_DELPHI_NAME__}}): Integer;
var
  CKey: {{__RECORD_DELPHI_NAME__}}_C;
begin
  {{__NAKED_CLASS_NAME__}}DelphiToC(Key, CKey);
  Result := {{__MODULE_NAME__}}_SelectByPrimaryKey(FHandle, @CKey);
end;
</KEY_ONLY>
function {{__DELPHI_CLASS_NAME__}}.FetchNext(var Rec: {{__RECORD_DELPHI_NAME__}}): Integer;
var
  CRecord: {{__RECORD_DELPHI_NAME__}}_C;
begin
  FillChar(CRecord, SizeOf(CRecord), 0);
  Result := {{__MODULE_NAME__}}_FetchNext(FHandle, @CRecord);
  if Result = 1 then
    {{__NAKED_CLASS_NAME__}}CToDelphi(CRecord, Rec);
end;

function {{__DELPHI_CLASS_NAME__}}.ColumnCount: Integer;
begin
  Result := {{__MODULE_NAME__}}_ColumnCount;
end;

function {{__DELPHI_CLASS_NAME__}}.ColumnName(Column: Integer): AnsiString;
begin
  Result := AnsiString({{__MODULE_NAME__}}_ColumnName(Column));
end;

function {{__DELPHI_CLASS_NAME__}}.ColumnText(Column: Integer): AnsiString;
var
  Buffer: array [0..65535] of AnsiChar;
begin
  if {{__MODULE_NAME__}}_ColumnText(FHandle, Column, @Buffer[0], SizeOf(Buffer)) = KT4_OK then
    Result := AnsiString(PAnsiChar(@Buffer[0]))
  else
    Result := '';
end;
<TABLE_ONLY>
function {{__DELPHI_CLASS_NAME__}}.Insert(var Rec: {{__RECORD_DELPHI_NAME__}}): Integer;
var
  CRecord: {{__RECORD_DELPHI_NAME__}}_C;
begin
  {{__NAKED_CLASS_NAME__}}DelphiToC(Rec, CRecord);
  Result := {{__MODULE_NAME__}}_Insert(FHandle, @CRecord);
  if Result >= 0 then
    {{__NAKED_CLASS_NAME__}}CToDelphi(CRecord, Rec);
end;

function {{__DELPHI_CLASS_NAME__}}.Update(const Rec: {{__RECORD_DELPHI_NAME__}}; const KeyColumn, Key: AnsiString): Integer;
var
  CRecord: {{__RECORD_DELPHI_NAME__}}_C;
begin
  {{__NAKED_CLASS_NAME__}}DelphiToC(Rec, CRecord);
  Result := {{__MODULE_NAME__}}_Update(FHandle, @CRecord, PAnsiChar(KeyColumn), PAnsiChar(Key));
end;

function {{__DELPHI_CLASS_NAME__}}.Delete(const KeyColumn, Key: AnsiString): Integer;
begin
  Result := {{__MODULE_NAME__}}_Delete(FHandle, PAnsiChar(KeyColumn), PAnsiChar(Key));
end;
<KEY_ONLY>
function {{__DELPHI_CLASS_NAME__}}.UpdateByPrimaryKey(const Rec, Key: {{__RECORD_DELPHI_NAME__}}): Integer;
var
  CRecord, CKey: {{__RECORD_DELPHI_NAME__}}_C;
begin
  {{__NAKED_CLASS_NAME__}}DelphiToC(Rec, CRecord);
  {{__NAKED_CLASS_NAME__}}DelphiToC(Key, CKey);
  Result := {{__MODULE_NAME__}}_UpdateByPrimaryKey(FHandle, @CRecord, @CKey);
end;

function {{__DELPHI_CLASS_NAME__}}.DeleteByPrimaryKey(const Key: {{__RECORD_DELPHI_NAME__}}): Integer;
var
  CKey: {{__RECORD_DELPHI_NAME__}}_C;
begin
  {{__NAKED_CLASS_NAME__}}DelphiToC(Key, CKey);
  Result := {{__MODULE_NAME__}}_DeleteByPrimaryKey(FHandle, @CKey);
end;
</KEY_ONLY>
</TABLE_ONLY>
function {{__DELPHI_CLASS_NAME__}}.Commit: Integer;
begin
  Result := {{__MODULE_NAME__}}_Commit(FHandle);
end;

function {{__DELPHI_CLASS_NAME__}}.Rollback: Integer;
begin
  Result := {{__MODULE_NAME__}}_Rollback(FHandle);
end;

function {{__DELPHI_CLASS_NAME__}}.ErrorText: AnsiString;
var
  Buffer: array [0..1023] of AnsiChar;
begin
  FillChar(Buffer, SizeOf(Buffer), 0);
  if FHandle = nil then
    Result := 'the library could not make the object'
  else
  begin
    {{__MODULE_NAME__}}_GetError(FHandle, @Buffer[0], SizeOf(Buffer));
    Result := AnsiString(PAnsiChar(@Buffer[0]));
  end;
end;

end.
