@echo off
rem kst3x for Mystic 1.10 on Windows: counts the caller of node %1 from the
rem drop file %2 (a DOOR.SYS or the folder holding it). The hook:
rem a door menu command DG (DOOR.SYS) in the logon sequence, on a menu seen
rem once per call; %3 is the node, %P its temp folder holding DOOR.SYS.
rem Command data:
rem   D:\KST3X\LOGOFF.BAT %3 %P
rem EDIT: D:\KST3X holds kst3x.exe, this file, DATA and NODE1, NODE2, ...
rem each with its kst3x.cfg, whose paths are absolute.
D:\KST3X\kst3x.exe --config D:\KST3X\NODE%1\kst3x.cfg --drop-file %2 >> D:\KST3X\NODE%1\KST3X.LOG 2>&1
if %ERRORLEVEL% NEQ 0 echo kst3x failed with status %ERRORLEVEL%, see the line above >> D:\KST3X\NODE%1\KST3X.LOG
