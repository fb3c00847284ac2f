@echo off
rem leap for cmd: runs leap.exe and changes to the directory it chose.
rem Save this as leap.cmd in a folder that comes before leap.exe's on PATH:
rem   leap --init cmd > "%USERPROFILE%\bin\leap.cmd"
rem The options (-h, -V, /? and every --word but "--" itself) print text that
rem is not a directory to change to: help, version, --init, --list, --update.
set "leap_arg=%~1"
if "%leap_arg%"=="-h" goto leap_option
if "%leap_arg%"=="-V" goto leap_option
if "%leap_arg%"=="/?" goto leap_option
if not "%leap_arg%"=="--" if "%leap_arg:~0,2%"=="--" goto leap_option
set "leap_arg="
rem The path comes as UTF-8, so the code page is 65001 while it is read. It
rem goes to a file, so that the status is leap.exe's own, in a folder made
rem for this run: mkdir fails when another run has that name (%RANDOM% is
rem seeded by the clock, so runs started together draw the same numbers).
rem "cmd /c exit 0" clears the errorlevel, which mkdir may leave as it was.
rem The path reaches cd only as a for variable, inside quotes, which cmd
rem neither parses nor expands again, so blanks, "&", "^", "%" and "!" in it
rem survive ("!" as long as delayed expansion is off, as it is by default).
rem No setlocal: endlocal would take the change of directory back.
set "leap_try=0"
:leap_folder
set /a leap_try+=1
if %leap_try% gtr 20 goto leap_no_folder
set "leap_out=%TEMP%\leap-%RANDOM%-%leap_try%"
cmd /d /c exit 0
mkdir "%leap_out%" 2>nul
if errorlevel 1 goto leap_folder
set "leap_try="
set "leap_page="
for /f "tokens=2 delims=:." %%p in ('chcp') do set "leap_page=%%p"
chcp 65001 >nul
rem The redirection goes first: after the arguments its blank would reach
rem leap.exe as part of the search text.
> "%leap_out%\path.txt" leap.exe %*
set "leap_status=%errorlevel%"
for /f "usebackq delims=" %%d in ("%leap_out%\path.txt") do cd /d "%%d"
rd /s /q "%leap_out%" 2>nul
if defined leap_page chcp %leap_page% >nul
set "leap_page=" & set "leap_out="
set "leap_status=" & exit /b %leap_status%
:leap_no_folder
echo leap: cannot make a folder for the chosen path in "%TEMP%" 1>&2
set "leap_try=" & set "leap_out="
exit /b 1
:leap_option
set "leap_arg="
leap.exe %*
