@echo off
rem kst3x for WWIV 5 on Windows: counts the caller of node %1 from the
rem drop file %2 (a DOOR.SYS or the folder holding it). The hook:
rem LOGON_CMD in wwiv.ini, run at every logon after the drop file is made;
rem %N is the instance, %R the path of DOOR.SYS. The line:
rem   LOGON_CMD = D:\KST3X\LOGOFF.BAT %N %R
rem EDIT: D:\KST3X holds kst3x.exe, this file, DATA and NODE1, NODE2, ...
rem each with its kst3x.cfg, whose paths are absolute.
D:\KST3X\kst3x.exe --config D:\KST3X\NODE%1\kst3x.cfg --drop-file %2 >> D:\KST3X\NODE%1\KST3X.LOG 2>&1
if %ERRORLEVEL% NEQ 0 echo kst3x failed with status %ERRORLEVEL%, see the line above >> D:\KST3X\NODE%1\KST3X.LOG
