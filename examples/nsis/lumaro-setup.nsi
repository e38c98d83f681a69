; Installer and uninstaller for Lumaro Pro that call LumaroInstUtils.dll through NSIS's System
; plugin. Every export is cdecl (the "?c" option: the caller removes the arguments) and takes
; single-byte texts (the "m" type); the script is built ANSI, like the library.
;
;   makensis -DLUMARO_DLL=path\LumaroInstUtils.dll -DCOMPANIONS=folder -DOUTFILE=setup.exe lumaro-setup.nsi
;
; COMPANIONS holds the product's libraries: secagent.dll (SSL service), LumaroBrowser.dll
; (browser integration) and the self-registering LumaroViewer.dll and LumaroFilter.dll.
; Run with /RESULTS=file.ini, installer and uninstaller log every export's result to that file.

Unicode false
!include FileFunc.nsh

!ifndef LUMARO_DLL
    !define LUMARO_DLL "LumaroInstUtils.dll"
!endif
!ifndef COMPANIONS
    !define COMPANIONS "companions"
!endif
!ifndef OUTFILE
    !define OUTFILE "lumaro-setup.exe"
!endif

Name "Lumaro Pro"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Kestrane\Lumaro Pro"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

Var Results  ; the /RESULTS= file, or empty

; Writes one result to the /RESULTS= file, when there is one.
!macro LogResult SECTION NAME VALUE
    StrCmp $Results "" +2
    WriteINIStr "$Results" "${SECTION}" "${NAME}" "${VALUE}"
!macroend
!define LogResult "!insertmacro LogResult"

; The library is unpacked into the plugins folder, removed when setup ends.
!macro UnpackInstUtils
    InitPluginsDir
    File "/oname=$PLUGINSDIR\LumaroInstUtils.dll" "${LUMARO_DLL}"
!macroend

Function .onInit
    ${GetParameters} $0
    ${GetOptions} $0 "/RESULTS=" $Results
FunctionEnd

Function un.onInit
    ${un.GetParameters} $0
    ${un.GetOptions} $0 "/RESULTS=" $Results
FunctionEnd

Section "Lumaro Pro"
    SetOutPath "$INSTDIR"
    File "${COMPANIONS}\secagent.dll"
    File "${COMPANIONS}\LumaroBrowser.dll"
    File "${COMPANIONS}\LumaroViewer.dll"
    File "${COMPANIONS}\LumaroFilter.dll"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; StubRegisterSSL finds secagent.dll through the program folder recorded in Win.ini.
    WriteINIStr "$WINDIR\win.ini" "Lumaro" "Dir" "$INSTDIR"
    ; The registration list RegisterAll walks: FILE0, FILE1, ... without gaps.
    WriteINIStr "$INSTDIR\Register.ini" "REGISTERED" "FILE0" "$INSTDIR\LumaroViewer.dll"
    WriteINIStr "$INSTDIR\Register.ini" "REGISTERED" "FILE1" "$INSTDIR\LumaroFilter.dll"

    !insertmacro UnpackInstUtils

    ; "m .r1": System hands the export a writable single-byte area of NSIS's string size
    ; (1024 bytes in the standard build, more than the 260 GetCurrentUserName needs) and
    ; copies the text to $1 afterwards.
    System::Call '$PLUGINSDIR\LumaroInstUtils.dll::GetCurrentUserName(m .r1) i .r0 ?c'
    ${LogResult} Install GetCurrentUserName $0
    ${LogResult} Install UserName $1

    System::Call '$PLUGINSDIR\LumaroInstUtils.dll::RegisterAll(m "$INSTDIR\Register.ini") i .r0 ?c'
    ${LogResult} Install RegisterAll $0

    System::Call '$PLUGINSDIR\LumaroInstUtils.dll::StubRegisterSSL() i .r0 ?c'
    ${LogResult} Install StubRegisterSSL $0

    System::Call '$PLUGINSDIR\LumaroInstUtils.dll::InstallBrowserIntegration(m "$INSTDIR\LumaroBrowser.dll") i .r0 ?c'
    ${LogResult} Install InstallBrowserIntegration $0

    ; No result: $0 stays empty, or reads "error" when System could not call the export.
    ; The last call also unloads the library ("u") so that the plugins folder can be removed.
    System::Call '$PLUGINSDIR\LumaroInstUtils.dll::UpdateShell() v .r0 ?cu'
    ${LogResult} Install UpdateShell $0
SectionEnd

Section "Uninstall"
    !insertmacro UnpackInstUtils

    ; The options dialog is owned by the uninstaller's window; OK removes the chosen data
    ; before the call returns: 0 after OK, -1 after Cancel.
    System::Call '$PLUGINSDIR\LumaroInstUtils.dll::UninstInitialize(p $HWNDPARENT) i .r0 ?c'
    ${LogResult} Uninstall UninstInitialize $0
    System::Call '$PLUGINSDIR\LumaroInstUtils.dll::UninstUnInitialize() i .r0 ?cu'
    ${LogResult} Uninstall UninstUnInitialize $0

    DeleteINIStr "$WINDIR\win.ini" "Lumaro" "Dir"
    Delete "$INSTDIR\Register.ini"
    Delete "$INSTDIR\secagent.dll"
    Delete "$INSTDIR\LumaroBrowser.dll"
    Delete "$INSTDIR\LumaroViewer.dll"
    Delete "$INSTDIR\LumaroFilter.dll"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
