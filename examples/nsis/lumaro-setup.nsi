; Installer and uninstaller for Lumaro Pro that call LumaroInstUtils.dll through NSIS's System
; plugin. Every export is cdecl (the "?c" option: the caller removes the arguments). The script
; is built Unicode: the wide exports (their names end in W) take UTF-16 texts (the "w" type),
; the single-byte exports ANSI texts (the "m" type, which System converts to).
;
; In the unpacked kit, from this folder:
;
;   makensis lumaro-setup.nsi
;
; packs the kit's bin\LumaroInstUtils.dll and the sample companion libraries of its samples\
; folder into lumaro-setup.exe. The -win32 kit builds a 32-bit installer; the -win64 kit's
; kit.nsh makes it a 64-bit one (Target amd64-unicode), since a process loads only a DLL of its
; own architecture. To pack other files: -DLUMARO_DLL=path\LumaroInstUtils.dll,
; -DCOMPANIONS=folder (the real secagent.dll, LumaroBrowser.dll, LumaroViewer.dll and
; LumaroFilter.dll), -DOUTFILE=setup.exe, -DTARGET=amd64-unicode or x86-unicode.
;
; Setup writes what the product's own installer writes and the library reads: DataDir in both
; hives (the user's data folder in the roaming application data, the machine's in ProgramData,
; each with a small data folder), and the program folder in Win.ini for the SSL service. An
; uninstall removes them again, and the [Lumaro] section and the maker's folder
; Program Files\Kestrane when they are left empty.
;
; Run with /RESULTS=file.ini, installer and uninstaller log every export's result to that file.
; Every notice is logged to $TEMP\LumaroInstUtils.log. With a person at the screen only the
; failures are shown (mode 2); run silently (/S), both put the library in its unattended mode
; (mode 1): no notice and no dialog is shown. A silent uninstall removes
; data only when asked: /REMOVEDATA=N, N as for UninstRemoveData (1 the whole data folder,
; 2 the ".INI" files, 4 "GateScripts", added together); without /S it shows the options dialog.
;
; An NSIS uninstaller copies itself to the temporary folder, starts that copy and returns at
; once. A script that must wait for the uninstall to end runs it in place, with _?= last and
; unquoted (the folder is Program Files (x86) for a 32-bit installer on a 64-bit Windows):
;
;   "C:\Program Files\Kestrane\Lumaro Pro\uninstall.exe" /S _?=C:\Program Files\Kestrane\Lumaro Pro
;
; It then cannot delete itself: remove uninstall.exe and the folder afterwards.

!if /FileExists "kit.nsh"  ; only in the -win64 kit
    !include kit.nsh
!endif
!ifdef TARGET
    Target ${TARGET}  ; x86-unicode (the default) or amd64-unicode; both are Unicode
!else
    Unicode true
!endif
!include FileFunc.nsh
!include LogicLib.nsh

; The kit's layout, from this folder.
!ifndef LUMARO_DLL
    !define LUMARO_DLL "..\..\bin\LumaroInstUtils.dll"
!endif
!ifndef COMPANIONS
    !define COMPANIONS "..\..\samples"
!endif
!ifndef OUTFILE
    !define OUTFILE "lumaro-setup.exe"
!endif

Name "Lumaro Pro"
OutFile "${OUTFILE}"
!if ${NSIS_PTR_SIZE} > 4
    !define MAKER_FOLDER "$PROGRAMFILES64\Kestrane"  ; the native Program Files
!else
    !define MAKER_FOLDER "$PROGRAMFILES\Kestrane"  ; Program Files (x86) on a 64-bit Windows
!endif
InstallDir "${MAKER_FOLDER}\Lumaro Pro"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

Var Results  ; the /RESULTS= file, or empty
Var RemoveData  ; the uninstaller's /REMOVEDATA= choices, or empty

; Writes one result to the /RESULTS= file, when there is one.
!macro LogResult SECTION NAME VALUE
    ${If} $Results != ""
        WriteINIStr "$Results" "${SECTION}" "${NAME}" "${VALUE}"
    ${EndIf}
!macroend
!define LogResult "!insertmacro LogResult"

; The library is unpacked into the plugins folder, removed when setup ends.
!macro UnpackInstUtils
    InitPluginsDir
    File "/oname=$PLUGINSDIR\LumaroInstUtils.dll" "${LUMARO_DLL}"
!macroend

; Every notice goes to the log. Silent: to the log only (mode 1), and nothing waits for a user;
; with a person at the screen only the failures are shown (mode 2). The mode lasts while
; System keeps the library loaded, up to the call with "u".
!macro SetNoticeMode SECTION
    ${If} ${Silent}
        StrCpy $1 1
    ${Else}
        StrCpy $1 2
    ${EndIf}
    System::Call '$PLUGINSDIR\LumaroInstUtils.dll::SetNoticeModeW(i r1, w "$TEMP\LumaroInstUtils.log") i .r0 ?c'
    ${LogResult} ${SECTION} SetNoticeModeW $0
!macroend

; A data folder as the product lays it out, named by DataDir under Software\Kestrane\Lumaro in
; ROOT (HKCU or HKLM): the folder itself, ".ini" settings, Sites and GateScripts, and EXTRA
; below it. A DataDir already there (an earlier install's, or one the user moved) is kept with
; what its folder holds.
!macro SetUpDataFolder ROOT FOLDER EXTRA
    ClearErrors
    ReadRegStr $2 ${ROOT} "Software\Kestrane\Lumaro" "DataDir"
    ${If} ${Errors}
        WriteRegStr ${ROOT} "Software\Kestrane\Lumaro" "DataDir" "${FOLDER}"
        CreateDirectory "${FOLDER}\Sites"
        CreateDirectory "${FOLDER}\GateScripts"
        CreateDirectory "${FOLDER}${EXTRA}"
        WriteINIStr "${FOLDER}\Lumaro.ini" "Settings" "Version" "1.0"  ; into the folder just made
    ${EndIf}
!macroend

; After the removal: DataDir goes from ROOT, and the product's and the maker's keys when empty.
!macro ForgetDataFolder ROOT
    DeleteRegValue ${ROOT} "Software\Kestrane\Lumaro" "DataDir"
    DeleteRegKey /ifempty ${ROOT} "Software\Kestrane\Lumaro"
    DeleteRegKey /ifempty ${ROOT} "Software\Kestrane"
!macroend

Function .onInit
    ${GetParameters} $0
    ${GetOptions} $0 "/RESULTS=" $Results
FunctionEnd

Function un.onInit
    ${un.GetParameters} $0
    ${un.GetOptions} $0 "/RESULTS=" $Results
    ${un.GetOptions} $0 "/REMOVEDATA=" $RemoveData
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
    ; The user's data folder (roaming application data), then the machine's (ProgramData). The
    ; SSL service keeps its settings in the machine's, below what StubRegisterSSL appends to
    ; DataDir: Kestrane\Lumaro\SSL\lumarossl.ini.
    !insertmacro SetUpDataFolder HKCU "$APPDATA\Kestrane\Lumaro" ""
    SetShellVarContext all
    !insertmacro SetUpDataFolder HKLM "$APPDATA\Kestrane\Lumaro" "\Kestrane\Lumaro\SSL"
    SetShellVarContext current
    ; The registration list RegisterAll walks: FILE0, FILE1, ... without gaps.
    WriteINIStr "$INSTDIR\Register.ini" "REGISTERED" "FILE0" "$INSTDIR\LumaroViewer.dll"
    WriteINIStr "$INSTDIR\Register.ini" "REGISTERED" "FILE1" "$INSTDIR\LumaroFilter.dll"

    !insertmacro UnpackInstUtils
    !insertmacro SetNoticeMode Install

    ; "w .r1": System hands the export a writable UTF-16 area of NSIS's string size (1024
    ; characters in the standard build, more than the 260 GetCurrentUserNameW needs) and
    ; copies the text to $1 afterwards.
    System::Call '$PLUGINSDIR\LumaroInstUtils.dll::GetCurrentUserNameW(w .r1) i .r0 ?c'
    ${LogResult} Install GetCurrentUserNameW $0
    ${LogResult} Install UserName $1

    System::Call '$PLUGINSDIR\LumaroInstUtils.dll::RegisterAllW(w "$INSTDIR\Register.ini") i .r0 ?c'
    ${LogResult} Install RegisterAllW $0

    System::Call '$PLUGINSDIR\LumaroInstUtils.dll::StubRegisterSSL() i .r0 ?c'
    ${LogResult} Install StubRegisterSSL $0

    System::Call '$PLUGINSDIR\LumaroInstUtils.dll::InstallBrowserIntegrationW(w "$INSTDIR\LumaroBrowser.dll") i .r0 ?c'
    ${LogResult} Install InstallBrowserIntegrationW $0

    ; No result: $0 stays empty, or reads "error" when System could not call the export.
    ; The last call also unloads the library ("u") so that the plugins folder can be removed.
    System::Call '$PLUGINSDIR\LumaroInstUtils.dll::UpdateShell() v .r0 ?cu'
    ${LogResult} Install UpdateShell $0
    SetAutoClose true
SectionEnd

Section "Uninstall"
    !insertmacro UnpackInstUtils
    !insertmacro SetNoticeMode Uninstall

    ; A single-byte export: "m" converts the path to the ANSI code page. With an install
    ; folder that code page cannot spell, call UnRegisterAllW with "w" instead.
    System::Call '$PLUGINSDIR\LumaroInstUtils.dll::UnRegisterAll(m "$INSTDIR\Register.ini") i .r0 ?c'
    ${LogResult} Uninstall UnRegisterAll $0

    ${If} ${Silent}
        ; Nobody can answer the dialog: remove only what the command line asks for.
        ${If} $RemoveData != ""
            IntOp $1 $RemoveData + 0  ; a number, whatever was given; outside 0 to 7 the call refuses
            System::Call '$PLUGINSDIR\LumaroInstUtils.dll::UninstRemoveData(i r1) i .r0 ?c'
            ${LogResult} Uninstall UninstRemoveData $0
        ${EndIf}
    ${Else}
        ; The options dialog is owned by the uninstaller's window; OK removes the chosen data
        ; before the call returns: 0 after OK, -1 after Cancel.
        System::Call '$PLUGINSDIR\LumaroInstUtils.dll::UninstInitialize(p $HWNDPARENT) i .r0 ?c'
        ${LogResult} Uninstall UninstInitialize $0
    ${EndIf}
    System::Call '$PLUGINSDIR\LumaroInstUtils.dll::UninstUnInitialize() i .r0 ?cu'
    ${LogResult} Uninstall UninstUnInitialize $0

    ; The removal has read DataDir: the values go now, the data stays unless it was chosen.
    !insertmacro ForgetDataFolder HKCU
    !insertmacro ForgetDataFolder HKLM
    DeleteINIStr "$WINDIR\win.ini" "Lumaro" "Dir"
    ; The section goes too when nothing else is left in it.
    System::Call 'kernel32::GetPrivateProfileSectionW(w "Lumaro", w .r1, i ${NSIS_MAX_STRLEN}, w "$WINDIR\win.ini") i .r0'
    ${If} $0 == 0
        DeleteINISec "$WINDIR\win.ini" "Lumaro"
    ${EndIf}
    Delete "$INSTDIR\Register.ini"
    Delete "$INSTDIR\secagent.dll"
    Delete "$INSTDIR\LumaroBrowser.dll"
    Delete "$INSTDIR\LumaroViewer.dll"
    Delete "$INSTDIR\LumaroFilter.dll"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    RMDir "${MAKER_FOLDER}"  ; only when empty: the maker's other products stay
    SetAutoClose true
SectionEnd
