@echo off
rem The host runs this after a caller on node 1 has logged off, while DOOR.SYS
rem is still there. kst3x reads kst3x.cfg in the current folder: go there first.
rem Its LogFile line keeps one line per call in CALLS.LOG; KST3X.LOG holds the rest.
D:
cd \BBS\NODE1
D:\KST3X\kst3x.exe >> D:\BBS\LOGS\KST3X.LOG 2>&1
if %ERRORLEVEL% NEQ 0 echo kst3x failed, see the line above >> D:\BBS\LOGS\KST3X.LOG
