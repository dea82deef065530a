object {{__NAKED_CLASS_NAME__}}Form: T{{__NAKED_CLASS_NAME__}}Form
  Left = 200
  Top = 120
  Width = 640
  Height = 480
  Caption = '{{__TABLE_NAME__}} ({{__PROJECT_NAME__}})'
  Font.Name = 'MS Sans Serif'
  Font.Height = -11
  Position = poScreenCenter
  PixelsPerInch = 96
  TextHeight = 13
  object lblServer: TLabel
    Left = 8
    Top = 12
    Width = 32
    Height = 13
    Caption = 'Server'
  end
  object cbServer: TComboBox
    Left = 72
    Top = 8
    Width = 145
    Height = 21
    Style = csDropDownList
    ItemHeight = 13
    ItemIndex = 0
    Items.Strings = (
      'SQLite'
      'PostgreSQL'
      'MySQL / MariaDB'
      'SQL Server'
      'ODBC')
    TabOrder = 0
    Text = 'SQLite'
  end
  object lblAddress: TLabel
    Left = 8
    Top = 40
    Width = 38
    Height = 13
    Caption = 'Address'
  end
  object edtAddress: TEdit
    Left = 72
    Top = 36
    Width = 297
    Height = 21
    TabOrder = 1
  end
  object lblUser: TLabel
    Left = 8
    Top = 68
    Width = 22
    Height = 13
    Caption = 'User'
  end
  object edtUser: TEdit
    Left = 72
    Top = 64
    Width = 145
    Height = 21
    TabOrder = 2
    Text = '{{__SERVER_UID__}}'
  end
  object lblPassword: TLabel
    Left = 232
    Top = 68
    Width = 46
    Height = 13
    Caption = 'Password'
  end
  object edtPassword: TEdit
    Left = 288
    Top = 64
    Width = 145
    Height = 21
    PasswordChar = '*'
    TabOrder = 3
  end
  object btnRead: TButton
    Left = 448
    Top = 62
    Width = 75
    Height = 25
    Caption = '&Read'
    TabOrder = 4
    OnClick = btnReadClick
  end
  object grdRows: TStringGrid
    Left = 8
    Top = 96
    Width = 616
    Height = 344
    ColCount = 2
    FixedCols = 0
    RowCount = 2
    TabOrder = 5
  end
end
