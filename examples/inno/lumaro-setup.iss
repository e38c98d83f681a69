; Installer and uninstaller for Lumaro Pro that call LumaroInstUtils.dll from Inno Setup 6.
; Every export is cdecl. Inno Setup 6 is Unicode: the wide exports take `String` (a
; wchar_t*), the single-byte exports `AnsiString` passed by value (a char*), never `var`.
;
; In the unpacked -win32 kit, from this folder:
;
;   ISCC lumaro-setup.iss
;
; packs the kit's bin\LumaroInstUtils.dll and the sample companion libraries of its samples\
; folder into lumaro-setup.exe, beside this script. Inno Setup 6's setups are 32-bit programs,
; in 64-bit install mode too, and load only the 32-bit DLL: the -win64 kit has no Inno example.
; To pack other files: /DLUMARO_DLL=path\LumaroInstUtils.dll, /DCOMPANIONS=folder (the real
; secagent.dll, LumaroBrowser.dll, LumaroViewer.dll and LumaroFilter.dll), /DOUTPUT_DIR=folder.
;
; Setup writes what the product's own installer writes and the library reads: DataDir in both
; hives (the user's data folder in the roaming application data, the machine's in ProgramData,
; each with a small data folder), and the program folder in Win.ini for the SSL service. The
; uninstall removes them again, and the [Lumaro] section when it is left empty.
;
; Setup and uninstaller take /RESULTS=file.ini and log every export's result to that file.
; Every notice goes to %TEMP%\LumaroInstUtils.log. With a person at the screen only the
; failures are shown (mode 2); run silently (/SILENT or /VERYSILENT) both put the library in
; its unattended mode (mode 1): no notice and no dialog is shown. A silent
; uninstall removes data only when asked: /REMOVEDATA=N, N as for UninstRemoveData
; (1 the whole data folder, 2 the ".INI" files, 4 "GateScripts", added together).

; The kit's layout, from this folder.
#ifndef LUMARO_DLL
  #define LUMARO_DLL "..\..\bin\LumaroInstUtils.dll"
#endif
#ifndef COMPANIONS
  #define COMPANIONS "..\..\samples"
#endif
#ifndef OUTPUT_DIR
  #define OUTPUT_DIR "."
#endif

[Setup]
AppName=Lumaro Pro
AppVersion=1.0
AppPublisher=Kestrane
DefaultDirName={autopf}\Kestrane\Lumaro Pro
DisableProgramGroupPage=yes
OutputDir={#OUTPUT_DIR}
OutputBaseFilename=lumaro-setup
PrivilegesRequired=admin
; No ArchitecturesInstallIn64BitMode: a 64-bit install mode would write DataDir and the
; other values to the 64-bit registry view, while this 32-bit library reads the 32-bit one.

[Files]
; Unpacked to {tmp} for setup's own calls ("files:" below), and installed for the uninstaller.
Source: "{#LUMARO_DLL}"; Flags: dontcopy
Source: "{#LUMARO_DLL}"; DestDir: "{app}"
Source: "{#COMPANIONS}\secagent.dll"; DestDir: "{app}"
Source: "{#COMPANIONS}\LumaroBrowser.dll"; DestDir: "{app}"
Source: "{#COMPANIONS}\LumaroViewer.dll"; DestDir: "{app}"
Source: "{#COMPANIONS}\LumaroFilter.dll"; DestDir: "{app}"

[INI]
; StubRegisterSSL finds secagent.dll through the program folder recorded in Win.ini.
; The section goes too when nothing else is left in it.
Filename: "{win}\win.ini"; Section: "Lumaro"; Key: "Dir"; String: "{app}"; Flags: uninsdeleteentry uninsdeletesectionifempty
; The registration list RegisterAll walks: FILE0, FILE1, ... without gaps.
Filename: "{app}\Register.ini"; Section: "REGISTERED"; Key: "FILE0"; String: "{app}\LumaroViewer.dll"
Filename: "{app}\Register.ini"; Section: "REGISTERED"; Key: "FILE1"; String: "{app}\LumaroFilter.dll"

[UninstallDelete]
Type: files; Name: "{app}\Register.ini"

[Code]
// Setup's calls: "files:" unpacks the library to {tmp} and loads it when setup starts;
// setup removes both when it ends.
function SetNoticeModeW(Mode: Integer; LogPath: String): Integer;
  external 'SetNoticeModeW@files:LumaroInstUtils.dll cdecl setuponly';
function GetCurrentUserNameW(Area: String): Integer;
  external 'GetCurrentUserNameW@files:LumaroInstUtils.dll cdecl setuponly';
function RegisterAllW(ListPath: String): Integer;
  external 'RegisterAllW@files:LumaroInstUtils.dll cdecl setuponly';
function StubRegisterSSL(): Integer;
  external 'StubRegisterSSL@files:LumaroInstUtils.dll cdecl setuponly';
function InstallBrowserIntegrationW(LibraryPath: String): Integer;
  external 'InstallBrowserIntegrationW@files:LumaroInstUtils.dll cdecl setuponly';
procedure UpdateShell();
  external 'UpdateShell@files:LumaroInstUtils.dll cdecl setuponly';

// The uninstaller's calls go to the installed copy. "delayload" loads it at the first call:
// without it an uninstaller whose library is missing could not start at all. UnloadDLL
// after the last call releases it, so that it and {app} can be deleted.
function UninstSetNoticeModeW(Mode: Integer; LogPath: String): Integer;
  external 'SetNoticeModeW@{app}\LumaroInstUtils.dll cdecl uninstallonly delayload';
function UnRegisterAll(ListPath: AnsiString): Integer;
  external 'UnRegisterAll@{app}\LumaroInstUtils.dll cdecl uninstallonly delayload';
function UninstRemoveData(Choices: Integer): Integer;
  external 'UninstRemoveData@{app}\LumaroInstUtils.dll cdecl uninstallonly delayload';
function UninstInitialize(Parent: HWND): Integer;
  external 'UninstInitialize@{app}\LumaroInstUtils.dll cdecl uninstallonly delayload';
function UninstUnInitialize(): Integer;
  external 'UninstUnInitialize@{app}\LumaroInstUtils.dll cdecl uninstallonly delayload';

// The value of the command-line option NAME (given as "/NAME="), or '' without it.
function OptionValue(Name: String): String;
var
  I: Integer;
begin
  Result := '';
  for I := 1 to ParamCount do
    if CompareText(Copy(ParamStr(I), 1, Length(Name) + 2), '/' + Name + '=') = 0 then
      Result := Copy(ParamStr(I), Length(Name) + 3, MaxInt);
end;

// Writes one result to the /RESULTS= file, when there is one.
procedure LogResult(Section, Key, Value: String);
var
  Results: String;
begin
  Results := OptionValue('RESULTS');
  if Results <> '' then
    SetIniString(Section, Key, Value, Results);
end;

function NoticeLog(): String;
begin
  Result := ExpandConstant('{%TEMP}\LumaroInstUtils.log');
end;

// Every notice goes to the log. Silent: to the log only (mode 1), nothing waits for a user;
// with a person at the screen only the failures are shown (mode 2).
function NoticeMode(Silent: Boolean): Integer;
begin
  if Silent then
    Result := 1
  else
    Result := 2;
end;

const
  ProductKey = 'Software\Kestrane\Lumaro';

// A data folder as the product lays it out, named by DataDir in the hive RootKey: the folder
// itself, ".ini" settings, Sites and GateScripts, and Extra below it. A DataDir already there
// (an earlier install's, or one the user moved) is kept with what its folder holds.
procedure SetUpDataFolder(RootKey: Integer; Folder, Extra: String);
begin
  if RegValueExists(RootKey, ProductKey, 'DataDir') then
    exit;
  RegWriteStringValue(RootKey, ProductKey, 'DataDir', Folder);
  ForceDirectories(Folder + '\Sites');
  ForceDirectories(Folder + '\GateScripts');
  ForceDirectories(Folder + Extra);
  SetIniString('Settings', 'Version', '1.0', Folder + '\Lumaro.ini');
end;

// After the removal: DataDir goes from RootKey, and the product's and the maker's keys when empty.
procedure ForgetDataFolder(RootKey: Integer);
begin
  RegDeleteValue(RootKey, ProductKey, 'DataDir');
  RegDeleteKeyIfEmpty(RootKey, ProductKey);
  RegDeleteKeyIfEmpty(RootKey, 'Software\Kestrane');
end;

// The text a wide export wrote into Area, up to its terminating zero.
function UntilZero(Area: String): String;
begin
  Result := Copy(Area, 1, Pos(#0, Area) - 1);
end;

procedure CurStepChanged(CurStep: TSetupStep);
var
  Name: String;
  Ok: Integer;
begin
  if CurStep <> ssPostInstall then
    exit;
  // The user's data folder (roaming application data), then the machine's (ProgramData). The
  // SSL service keeps its settings in the machine's, below what StubRegisterSSL appends to
  // DataDir: Kestrane\Lumaro\SSL\lumarossl.ini.
  SetUpDataFolder(HKCU, ExpandConstant('{userappdata}\Kestrane\Lumaro'), '');
  SetUpDataFolder(HKLM, ExpandConstant('{commonappdata}\Kestrane\Lumaro'), '\Kestrane\Lumaro\SSL');
  LogResult('Install', 'SetNoticeModeW', IntToStr(SetNoticeModeW(NoticeMode(WizardSilent()), NoticeLog())));

  // An area of 260 characters, zeros throughout, that the export writes into.
  Name := StringOfChar(#0, 260);
  Ok := GetCurrentUserNameW(Name);
  LogResult('Install', 'GetCurrentUserNameW', IntToStr(Ok));
  LogResult('Install', 'UserName', UntilZero(Name));

  LogResult('Install', 'RegisterAllW', IntToStr(RegisterAllW(ExpandConstant('{app}\Register.ini'))));
  LogResult('Install', 'StubRegisterSSL', IntToStr(StubRegisterSSL()));
  LogResult('Install', 'InstallBrowserIntegrationW',
    IntToStr(InstallBrowserIntegrationW(ExpandConstant('{app}\LumaroBrowser.dll'))));
  UpdateShell();
  LogResult('Install', 'UpdateShell', 'called');
end;

procedure CurUninstallStepChanged(CurUninstallStep: TUninstallStep);
var
  Choices: String;
begin
  if CurUninstallStep <> usUninstall then
    exit;
  // A missing library (deleted, or never installed) must not keep the product from being
  // removed: the calls are skipped, and the rest of the uninstall goes on.
  if not FileExists(ExpandConstant('{app}\LumaroInstUtils.dll')) then begin
    LogResult('Uninstall', 'Library', 'missing');
    ForgetDataFolder(HKCU);
    ForgetDataFolder(HKLM);
    exit;
  end;
  LogResult('Uninstall', 'SetNoticeModeW', IntToStr(UninstSetNoticeModeW(NoticeMode(UninstallSilent()), NoticeLog())));

  // A single-byte export: the AnsiString is the path in the ANSI code page. With an install
  // folder that code page cannot spell, declare and call UnRegisterAllW with a String instead.
  LogResult('Uninstall', 'UnRegisterAll', IntToStr(UnRegisterAll(ExpandConstant('{app}\Register.ini'))));

  if not UninstallSilent() then
    // The options dialog, owned by the uninstaller's window; OK removes the chosen data
    // before the call returns: 0 after OK, -1 after Cancel.
    LogResult('Uninstall', 'UninstInitialize', IntToStr(UninstInitialize(UninstallProgressForm.Handle)))
  else begin
    // Nobody can answer the dialog: remove only what the command line asks for.
    Choices := OptionValue('REMOVEDATA');
    if Choices <> '' then
      LogResult('Uninstall', 'UninstRemoveData', IntToStr(UninstRemoveData(StrToIntDef(Choices, -1))));
  end;
  LogResult('Uninstall', 'UninstUnInitialize', IntToStr(UninstUnInitialize()));

  // The last call: release the library so that it and {app} can be deleted.
  UnloadDLL(ExpandConstant('{app}\LumaroInstUtils.dll'));
  // The removal has read DataDir: the values go now, the data stays unless it was chosen.
  ForgetDataFolder(HKCU);
  ForgetDataFolder(HKLM);
end;
