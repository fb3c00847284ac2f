@echo off
rem leap for cmd: runs leap.exe and changes to the directory it chose.
rem Save this as leap.cmd in a folder that comes before leap.exe's on PATH:
rem   leap --init cmd > "%USERPROFILE%\bin\leap.cmd"
rem The path comes as UTF-8, so the code page is 65001 while it is read;
rem delayed expansion stays off so that "!" in a name survives, and the
rem name is expanded only inside quotes, so "&", "^" and "%" survive too.
setlocal DisableDelayedExpansion
rem Help, version and --init print their text: it is not a directory.
if "%~1"=="--help" goto leap_text
if "%~1"=="/?" goto leap_text
if "%~1"=="--version" goto leap_text
if "%~1"=="--init" goto leap_text
set "leap_dir="
set "leap_page="
for /f "tokens=2 delims=:." %%p in ('chcp') do set "leap_page=%%p"
chcp 65001 >nul
for /f "usebackq delims=" %%d in (`leap.exe %*`) do set "leap_dir=%%d"
if defined leap_page chcp %leap_page% >nul
if not defined leap_dir (
  endlocal
  exit /b 1
)
endlocal & cd /d "%leap_dir%" & exit /b
:leap_text
endlocal
leap.exe %*
