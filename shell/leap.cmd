@echo off
rem leap for cmd: runs leap.exe and changes to the directory it chose.
rem Save this as leap.cmd in a folder that comes before leap.exe's on PATH:
rem   leap --init cmd > "%USERPROFILE%\bin\leap.cmd"
rem The path comes as UTF-8, so the code page is 65001 while it is read. It
rem reaches cd only as a for variable, inside quotes, which cmd neither parses
rem nor expands again, so blanks, "&", "^", "%" and "!" in it survive ("!"
rem as long as delayed expansion is off, as it is by default). No setlocal:
rem endlocal would take the change of directory back.
rem Help, version and --init print their text: it is not a directory.
if "%~1"=="--help" goto leap_text
if "%~1"=="/?" goto leap_text
if "%~1"=="--version" goto leap_text
if "%~1"=="--init" goto leap_text
set "leap_page="
for /f "tokens=2 delims=:." %%p in ('chcp') do set "leap_page=%%p"
chcp 65001 >nul
set "leap_status=1"
for /f "usebackq delims=" %%d in (`leap.exe %*`) do cd /d "%%d" && set "leap_status=0"
if defined leap_page chcp %leap_page% >nul
set "leap_page="
set "leap_status=" & exit /b %leap_status%
:leap_text
leap.exe %*
