; The Tessaly setup: a per-user install without administrator rights.
; Built by scripts/package.sh, which passes VERSION, BUILD_DIR, ROOT and OUTFILE:
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0 -DBUILD_DIR=... -DROOT=... -DOUTFILE=... tessaly.nsi
; Silent use: setup.exe /S [/AUTOSTART] [/SCREENSAVER] [/D=folder]
;             uninstall.exe /S [/DELETESETTINGS]

Unicode true
; The 64-bit stub: the program is 64-bit, and the 32-bit stub would need a
; 32-bit subsystem on machines (and Wine installs) that have none.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh

!define PRODUCT "Tessaly"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessaly"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define DESKTOP_KEY "Control Panel\Desktop"
; SystemParametersInfo: SPI_SETSCREENSAVEACTIVE, told to everyone.
!define SPI_SETSCREENSAVEACTIVE 17
!define SPIF_SENDCHANGE 2

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails hide
ShowUninstDetails hide

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=2052 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=2052 "LegalCopyright" "${PRODUCT}"

!define MUI_ICON "${ROOT}\assets\icon\tessaly.ico"
!define MUI_UNICON "${ROOT}\assets\icon\tessaly.ico"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!define MUI_FINISHPAGE_RUN "$INSTDIR\tessaly.exe"
!define MUI_FINISHPAGE_RUN_TEXT "立即启动 Tessaly"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "SimpChinese"

; Ends the running Tessaly programs of this folder: the tray program and the
; screensaver, whose files are about to be replaced or removed. A copy that
; runs from elsewhere (the portable one) shares their image names, so processes
; are told apart by the folder of their image, never by its name. The names are
; compared in their long forms: Windows starts the screensaver by the short
; path the setup registers.
!define TH32CS_SNAPPROCESS 2
; PROCESSENTRY32W of a 64-bit process; th32ProcessID is its third field.
!define PROCESSENTRY32W_SIZE 568
; SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE
!define STOP_ACCESS 0x101001
!macro DefineStopTessaly un
Function ${un}StopTessaly
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  Push $7
  Push $8
  StrCpy $7 0  ; how many were stopped
  System::Call 'kernel32::GetLongPathNameW(w "$INSTDIR", w .r6, i ${NSIS_MAX_STRLEN}) i .r0'
  ${If} $0 = 0
    StrCpy $6 "$INSTDIR"
  ${EndIf}
  System::Call 'kernel32::GetCurrentProcessId() i .r5'
  System::Call 'kernel32::CreateToolhelp32Snapshot(i ${TH32CS_SNAPPROCESS}, i 0) p .r0'
  ${If} $0 P<> -1
    System::Alloc ${PROCESSENTRY32W_SIZE}
    Pop $1
    System::Call '*$1(i ${PROCESSENTRY32W_SIZE})'
    System::Call 'kernel32::Process32FirstW(p r0, p r1) i .r2'
    ${DoWhile} $2 <> 0
      System::Call '*$1(i, i, i .r3)'
      ${If} $3 <> $5
        System::Call 'kernel32::OpenProcess(i ${STOP_ACCESS}, i 0, i r3) p .r4'
        ${If} $4 P<> 0
          System::Call 'kernel32::QueryFullProcessImageNameW(p r4, i 0, w .r2, *i ${NSIS_MAX_STRLEN}) i .r3'
          ${If} $3 <> 0
            System::Call 'kernel32::GetLongPathNameW(w r2, w .r3, i ${NSIS_MAX_STRLEN}) i .r8'
            ${If} $8 <> 0
              StrCpy $2 $3
            ${EndIf}
            ${GetParent} $2 $3
            ${If} $3 == $6
              System::Call 'kernel32::TerminateProcess(p r4, i 0)'
              System::Call 'kernel32::WaitForSingleObject(p r4, i 5000)'
              IntOp $7 $7 + 1
            ${EndIf}
          ${EndIf}
          System::Call 'kernel32::CloseHandle(p r4)'
        ${EndIf}
      ${EndIf}
      System::Call 'kernel32::Process32NextW(p r0, p r1) i .r2'
    ${Loop}
    System::Free $1
    System::Call 'kernel32::CloseHandle(p r0)'
  ${EndIf}
  ; A moment for the system to let go of the files of an ended process.
  ${If} $7 > 0
    Sleep 300
  ${EndIf}
  Pop $8
  Pop $7
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro DefineStopTessaly ""
!insertmacro DefineStopTessaly "un."

; ---------------------------------------------------------------- install

Section "-程序" SecProgram
  SectionIn RO
  Call StopTessaly
  SetOutPath "$INSTDIR"
  File "${BUILD_DIR}\tessaly.exe"
  File "${BUILD_DIR}\edgeview.dll"
  File "${BUILD_DIR}\Tessaly.scr"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\tessaly.exe" "" "$INSTDIR\tessaly.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tessaly.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; The per-user Run value, the same the settings window writes when the
; machine-wide one is refused: the program's path in double quotes.
Section /o "开机自启" SecAutostart
  WriteRegStr HKCU "${RUN_KEY}" "${PRODUCT}" '"$INSTDIR\tessaly.exe"'
SectionEnd

; Windows starts Tessaly.scr as its screensaver. Its path goes in short form,
; as the system reads it with the ANSI code page. What was chosen before is
; kept in the uninstall entry and given back by the uninstaller.
Section /o "设为 Windows 屏幕保护程序" SecScreensaver
  GetFullPathName /SHORT $0 "$INSTDIR\Tessaly.scr"
  ReadRegStr $1 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} $1 != $0
  ${AndIf} $1 != "$INSTDIR\Tessaly.scr"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "PreviousScreenSaver" $1
    ReadRegStr $2 HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "PreviousScreenSaveActive" $2
  ${EndIf}
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $0
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
  System::Call 'user32::SystemParametersInfoW(i ${SPI_SETSCREENSAVEACTIVE}, i 1, p 0, i ${SPIF_SENDCHANGE})'
SectionEnd

Function .onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/AUTOSTART" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecAutostart}
  ${EndIf}
  ClearErrors
  ${GetOptions} $0 "/SCREENSAVER" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecScreensaver}
  ${EndIf}
FunctionEnd

; -------------------------------------------------------------- uninstall

Section "-un.程序" UnSecProgram
  SectionIn RO
  Call un.StopTessaly

  ; The screensaver choice, when it is still ours: back to what it was.
  GetFullPathName /SHORT $0 "$INSTDIR\Tessaly.scr"
  ReadRegStr $1 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} $1 != ""
  ${AndIf} $1 == $0
  ${OrIf} $1 == "$INSTDIR\Tessaly.scr"
    ReadRegStr $2 HKCU "${UNINSTALL_KEY}" "PreviousScreenSaver"
    ${If} $2 != ""
    ${AndIf} ${FileExists} $2
      WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $2
    ${Else}
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${EndIf}
    ClearErrors
    ReadRegStr $3 HKCU "${UNINSTALL_KEY}" "PreviousScreenSaveActive"
    ${IfNot} ${Errors}
      ${If} $3 == ""
        DeleteRegValue HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
        StrCpy $3 0
      ${Else}
        WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" $3
      ${EndIf}
      System::Call 'user32::SystemParametersInfoW(i ${SPI_SETSCREENSAVEACTIVE}, i $3, p 0, i ${SPIF_SENDCHANGE})'
    ${EndIf}
  ${EndIf}

  ; Both Run values: the settings window writes the machine-wide one where it
  ; may. Without the rights to it that one stays.
  DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
  DeleteRegValue HKLM "${RUN_KEY}" "${PRODUCT}"

  ; The log goes with the program: it is of no use without it, and it would
  ; keep the folder. It lies beside config.ini, wherever that is.
  Delete "$INSTDIR\tessaly.log"
  Delete "$INSTDIR\tessaly.old.log"
  Delete "$APPDATA\${PRODUCT}\tessaly.log"
  Delete "$APPDATA\${PRODUCT}\tessaly.old.log"
  RMDir "$APPDATA\${PRODUCT}"
  Delete "$INSTDIR\tessaly.exe"
  Delete "$INSTDIR\edgeview.dll"
  Delete "$INSTDIR\Tessaly.scr"
  Delete "$INSTDIR\uninstall.exe"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

; config.ini beside the program, and the per-user one of a program folder
; that could not be written.
Section /o "un.删除设置" UnSecSettings
  Delete "$INSTDIR\config.ini"
  Delete "$APPDATA\${PRODUCT}\config.ini"
  RMDir "$APPDATA\${PRODUCT}"
SectionEnd

; Last: the folder goes only when nothing of the user's is left in it.
Section "-un.文件夹"
  RMDir "$INSTDIR"
SectionEnd

Function un.onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/DELETESETTINGS" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${UnSecSettings}
  ${EndIf}
FunctionEnd
