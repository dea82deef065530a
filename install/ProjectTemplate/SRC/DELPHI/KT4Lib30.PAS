{
  KT4Lib30.PAS: the KT4 library frame of the project {{__PROJECT_NAME__}} for Delphi and
  Free Pascal (Delphi mode): the records it exchanges, the date types of the generated records
  and the library's entries.

  Author:    {{__AUTHOR__}}
  Version:   {{__VERSION__}}
  Copyright: {{__COPYRIGHT__}}
  Generated: {{__DATETIME__}}
}
unit KT4Lib30;

{$IFDEF FPC}
  {$MODE DELPHI}
  {$PACKRECORDS C}
{$ENDIF}

interface

uses
  SysUtils;

const
{$IFDEF MSWINDOWS}
  KT4_LIBRARY = '{{__PROJECT_NAME__}}.dll';
  KT4_FRAME_LIBRARY = '{{__PROJECT_NAME__}}.dll';
{$ELSE}
  KT4_LIBRARY = '{{__PROJECT_NAME__}}';
  KT4_FRAME_LIBRARY = 'Kt4Metadata';
{$ENDIF}

  KT4_OK = 0;
  KT4_FAILED = -1;

  { client codes of the connection record's server_type }
  SA_ODBC_Client = 1;
  SA_Oracle_Client = 2;
  SA_SQLServer_Client = 3;
  SA_DB2_Client = 6;
  SA_Sybase_Client = 8;
  SA_MySQL_Client = 9;
  SA_PostgreSQL_Client = 10;
  SA_SQLite_Client = 11;

type
  { the C library's struct tm: the full year and the month counted from 1 in the records }
  tm = record
    tm_sec: Integer;
    tm_min: Integer;
    tm_hour: Integer;
    tm_mday: Integer;
    tm_mon: Integer;
    tm_year: Integer;
    tm_wday: Integer;
    tm_yday: Integer;
    tm_isdst: Integer;
{$IFNDEF MSWINDOWS}
    tm_gmtoff: PtrInt;
    tm_zone: PAnsiChar;
{$ENDIF}
  end;

  { a date member of a C record: valid 1 value, -1 NULL, 0 "now" on insert and update }
  kt4_date_t = record
    date_time: tm;
    valid: Integer;
  end;

  { the same in the Delphi records }
  kt4_date_delphi = record
    date_time: TDateTime;
    valid: Integer;
  end;

  kt4_connection_t = record
    connect_string: array [0..255] of AnsiChar;
    user_name: array [0..63] of AnsiChar;
    password: array [0..63] of AnsiChar;
    server_type: Integer;
    spare: Integer;
  end;
  Pkt4_connection_t = ^kt4_connection_t;

  kt4_lib_init_t = record
    connection: kt4_connection_t;
    reserved: array [0..711] of AnsiChar;
    debug_file: array [0..259] of AnsiChar;
    debug_mask: Integer;
    reserved2: array [0..1] of Integer;
  end;
  Pkt4_lib_init_t = ^kt4_lib_init_t;

function kt4_init_lib(init: Pkt4_lib_init_t): Integer; cdecl; external KT4_FRAME_LIBRARY;
function kt4_exit_lib: Integer; cdecl; external KT4_FRAME_LIBRARY;
function kt4_get_connection_param(conn: Pkt4_connection_t): Integer; cdecl; external KT4_FRAME_LIBRARY;
function kt4_set_connection_param(conn: Pkt4_connection_t): Integer; cdecl; external KT4_FRAME_LIBRARY;
function kt4_connect_sql_server(conn: Pkt4_connection_t; error_text: PAnsiChar;
  error_size: Integer): Integer; cdecl; external KT4_FRAME_LIBRARY;
function kt4_write_debug_string(func, message, detail: PAnsiChar; flags: Integer): Integer;
  cdecl; external KT4_FRAME_LIBRARY;
function kt4_execute_sql(sql, error_text: PAnsiChar; error_size: Integer): Integer; cdecl;
  external KT4_FRAME_LIBRARY;
function kt4_read_blob(table, column, where, filename: PAnsiChar): Integer; cdecl;
  external KT4_FRAME_LIBRARY;
function kt4_write_blob(table, column, where, filename: PAnsiChar): Integer; cdecl;
  external KT4_FRAME_LIBRARY;

{ Fills a connection record; false when a text does not fit its field. }
function KT4MakeConnection(ServerType: Integer; const ConnectText, UserName, Password: AnsiString;
  var Connection: kt4_connection_t): Boolean;

type
  { a text that does not fit the C record's array of its column: it is never cut }
  EKT4ValueTooLong = class(Exception);

{ Copies Text into the C record's array Dest of Size bytes, terminated; raises EKT4ValueTooLong,
  naming the column, when it does not fit. }
procedure KT4CopyText(Dest: PAnsiChar; Size: Integer; const Text: AnsiString;
  const Column: AnsiString);

implementation

procedure KT4CopyText(Dest: PAnsiChar; Size: Integer; const Text: AnsiString;
  const Column: AnsiString);
begin
  if Length(Text) >= Size then
    raise EKT4ValueTooLong.CreateFmt('the text for column "%s" is %d bytes long; the column ' +
      'holds at most %d', [Column, Length(Text), Size - 1]);
  FillChar(Dest^, Size, 0);
  if Length(Text) > 0 then
    Move(Text[1], Dest^, Length(Text));
end;

function CopyField(Dest: PAnsiChar; Size: Integer; const Text: AnsiString): Boolean;
begin
  Result := Length(Text) < Size;
  if Result then
  begin
    FillChar(Dest^, Size, 0);
    if Length(Text) > 0 then
      Move(Text[1], Dest^, Length(Text));
  end;
end;

function KT4MakeConnection(ServerType: Integer; const ConnectText, UserName, Password: AnsiString;
  var Connection: kt4_connection_t): Boolean;
begin
  FillChar(Connection, SizeOf(Connection), 0);
  Connection.server_type := ServerType;
  Result := CopyField(@Connection.connect_string[0], SizeOf(Connection.connect_string), ConnectText)
    and CopyField(@Connection.user_name[0], SizeOf(Connection.user_name), UserName)
    and CopyField(@Connection.password[0], SizeOf(Connection.password), Password);
end;

end.
