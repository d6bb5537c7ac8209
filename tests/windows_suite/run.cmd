@echo off
rem The Windows suite, run by cmd.exe from its own folder, with nothing else installed:
rem   run.cmd RESULTS_FOLDER [bench]
rem 1. each unit-test program named in unit-tests.txt, its output in RESULTS_FOLDER\NAME.txt;
rem 2. chipsheet.exe, its report redirected by cmd to RESULTS_FOLDER\report.txt;
rem 3. cross_check.exe on that report (RESULTS_FOLDER\cross-check.txt);
rem 4. chipsheet-dump.exe RESULTS_FOLDER\machine.dump, chipsheet-replay.exe --check on it, and
rem    the replayed report against report.txt, byte for byte;
rem 5. with "bench" only: the bench launcher, chipsheet.exe against the floor program, its
rem    output in RESULTS_FOLDER\bench.txt and the median ratio in bench-ratio.txt: a figure,
rem    not a gate.
rem One line per step, then "N passed, N failed"; exit status 1 when a step failed, 2 on a
rem usage error.
setlocal EnableExtensions DisableDelayedExpansion
if "%~1"=="" goto usage
if not "%~3"=="" goto usage
set "bench="
if /i "%~2"=="bench" set "bench=yes"
if not "%~2"=="" if not defined bench goto usage
set "suite=%~dp0"
set "results=%~f1"
if not exist "%results%\" mkdir "%results%"
if not exist "%results%\" goto noResults
cd /d "%suite%"
set /a passed=0
set /a failed=0

for /f "usebackq delims=" %%p in ("%suite%unit-tests.txt") do call :unitTests "%%p"

"%suite%chipsheet.exe" > "%results%\report.txt" 2> "%results%\report-stderr.txt"
call :result %errorlevel% "chipsheet.exe, its report in report.txt" report-stderr.txt

"%suite%cross_check.exe" "%results%\report.txt" > "%results%\cross-check.txt" 2>&1
call :result %errorlevel% "cross_check.exe report.txt" cross-check.txt

"%suite%chipsheet-dump.exe" "%results%\machine.dump" > "%results%\dump.txt" 2>&1
call :result %errorlevel% "chipsheet-dump.exe machine.dump" dump.txt
"%suite%chipsheet-replay.exe" --check "%results%\machine.dump" > "%results%\replay-check.txt" 2>&1
call :result %errorlevel% "chipsheet-replay.exe --check machine.dump" replay-check.txt
"%suite%chipsheet-replay.exe" "%results%\machine.dump" > "%results%\replayed.txt" 2> "%results%\replayed-stderr.txt"
call :result %errorlevel% "chipsheet-replay.exe machine.dump, its report in replayed.txt" replayed-stderr.txt
rem fc /b tells two files apart on Windows. Wine's fc says nothing and exits 0 whatever the
rem files hold, so fc is first shown two files that differ, and same_bytes.exe compares where
rem it cannot tell them apart.
> "%results%\compare-probe-a.txt" echo a
> "%results%\compare-probe-b.txt" echo b
fc /b "%results%\compare-probe-a.txt" "%results%\compare-probe-b.txt" > nul 2>&1
set "compare=fc /b"
if not "%errorlevel%"=="1" set "compare=same_bytes.exe"
del "%results%\compare-probe-a.txt" "%results%\compare-probe-b.txt"
if "%compare%"=="fc /b" fc /b "%results%\replayed.txt" "%results%\report.txt" > "%results%\compare.txt" 2>&1
if not "%compare%"=="fc /b" "%suite%same_bytes.exe" "%results%\replayed.txt" "%results%\report.txt" > "%results%\compare.txt" 2>&1
call :result %errorlevel% "replayed.txt and report.txt the same bytes, by %compare%" compare.txt

if not defined bench goto summary
"%suite%bench_launcher.exe" 30 3 chipsheet.exe chipsheet_floor.exe > "%results%\bench.txt" 2>&1
set "status=%errorlevel%"
set "ratio="
for /f "usebackq tokens=1,* delims=:" %%a in ("%results%\bench.txt") do if "%%a"=="median ratio A/B over 30 alternating rounds" set "ratio=%%b"
if not defined ratio set "status=no ratio in bench.txt"
> "%results%\bench-ratio.txt" echo chipsheet.exe against chipsheet_floor.exe, median ratio of 30 rounds:%ratio%
call :result "%status%" "bench_launcher.exe, median ratio%ratio%" bench.txt

:summary
echo %passed% passed, %failed% failed
if %failed% gtr 0 exit /b 1
exit /b 0

:unitTests
"%suite%%~1" > "%results%\%~n1.txt" 2>&1
call :result %errorlevel% "%~1" "%~n1.txt"
exit /b 0

rem   call :result STATUS NAME OUTPUT_FILE
:result
if not "%~1"=="0" goto failedStep
set /a passed+=1
echo passed: %~2
exit /b 0
:failedStep
set /a failed+=1
echo FAILED: %~2 - exit status %~1, see %~3
exit /b 0

:usage
echo usage: run.cmd RESULTS_FOLDER [bench]
exit /b 2

:noResults
echo run.cmd: cannot create the results folder %results%
exit /b 2
