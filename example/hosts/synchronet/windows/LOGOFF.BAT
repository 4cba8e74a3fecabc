@echo off
rem kst3x for Synchronet 3 on Windows: counts the caller of node %1 from the
rem drop file %2 (a DOOR.SYS or the folder holding it). The hook:
rem SCFG > External Programs > Online Programs: a program of its own with
rem Drop File Type GAP (DOOR.SYS) and Execute on Event Logon; %# is the node
rem number, %f the drop file. Command line:
rem   D:\KST3X\LOGOFF.BAT %# %f
rem EDIT: D:\KST3X holds kst3x.exe, this file, DATA and NODE1, NODE2, ...
rem each with its kst3x.cfg, whose paths are absolute.
D:\KST3X\kst3x.exe --config D:\KST3X\NODE%1\kst3x.cfg --drop-file %2 >> D:\KST3X\NODE%1\KST3X.LOG 2>&1
if %ERRORLEVEL% NEQ 0 echo kst3x failed with status %ERRORLEVEL%, see the line above >> D:\KST3X\NODE%1\KST3X.LOG
