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
rem One line per step, then "N passed, N failed"; exit status 1 when a step failed or
rem unit-tests.txt names no program, 2 on a usage error, when RESULTS_FOLDER is no folder that
rem can be written, or when a file an earlier run left there cannot be deleted.
setlocal EnableExtensions DisableDelayedExpansion
rem %errorlevel% reads a variable of that name when the environment has one, and then no exit
rem status below would be the program's own.
set "ERRORLEVEL="
rem googletest 1.12 takes these from the environment: through them a setting of the user's would
rem choose which unit tests run (none, a filter's share, one shard, the disabled ones too, none
rem after the first failure) or how often, or colour the summary that each unit-test step is read
rem from. Every test runs, once.
for %%v in (GTEST_FILTER TESTBRIDGE_TEST_ONLY GTEST_TOTAL_SHARDS GTEST_SHARD_INDEX) do set "%%v="
for %%v in (GTEST_ALSO_RUN_DISABLED_TESTS GTEST_FAIL_FAST TESTBRIDGE_TEST_RUNNER_FAIL_FAST) do set "%%v="
for %%v in (GTEST_REPEAT GTEST_COLOR) do set "%%v="
if "%~1"=="" goto usage
if not "%~3"=="" goto usage
set "bench="
if /i "%~2"=="bench" set "bench=yes"
if not "%~2"=="" if not defined bench goto usage
set "suite=%~dp0"
set "results=%~f1"
rem Whether a path is a folder is read from its attributes: Wine's if exist "FILE\" holds for a
rem plain file too.
for %%f in ("%results%") do set "attributes=%%~af"
if not defined attributes mkdir "%results%" > nul 2>&1
if not defined attributes for %%f in ("%results%") do set "attributes=%%~af"
if not defined attributes goto noResults
if /i not "%attributes:~0,1%"=="d" goto notAFolder
rem No step may report on a file an earlier run left, so every file of a fixed name that a step
rem writes goes first, and each unit-test program's NAME.txt; the folder's other files are the
rem user's.
set "stale="
if exist "%suite%unit-tests.txt" for /f "usebackq delims=" %%p in ("%suite%unit-tests.txt") do call :deleteEarlier "%%~np.txt"
for %%f in (report.txt report-stderr.txt cross-check.txt machine.dump dump.txt) do call :deleteEarlier %%f
for %%f in (replay-check.txt replayed.txt replayed-stderr.txt) do call :deleteEarlier %%f
for %%f in (compare-probe-a.txt compare-probe-b.txt compare.txt) do call :deleteEarlier %%f
for %%f in (bench.txt bench-ratio.txt) do call :deleteEarlier %%f
if defined stale goto staleResults
rem A folder the steps cannot write in would leave every step unrun; it is refused before any.
> "%results%\compare-probe-a.txt" echo a
for %%f in ("%results%\compare-probe-a.txt") do set "attributes=%%~af"
if not defined attributes goto notWritable
del "%results%\compare-probe-a.txt"
cd /d "%suite%"
set /a passed=0
set /a failed=0

rem Every step sets why when it does not pass. A redirection that cmd cannot open starts nothing
rem and leaves the error level as it was, so each step's program line ends in
rem "|| call :failedRun": on Windows what follows || runs when the program ended with a non-zero
rem status and when a redirection failed (the error level then 1); Wine's cmd runs it after
rem every program.
set /a listed=0
if exist "%suite%unit-tests.txt" for /f "usebackq delims=" %%p in ("%suite%unit-tests.txt") do call :unitTests "%%p"
if %listed% gtr 0 goto listed
set /a failed+=1
echo FAILED: unit-tests.txt names no unit-test program, so none ran
:listed

set "why="
"%suite%chipsheet.exe" > "%results%\report.txt" 2> "%results%\report-stderr.txt" || call :failedRun report.txt report-stderr.txt
call :result "chipsheet.exe, its report in report.txt"

set "why="
"%suite%cross_check.exe" "%results%\report.txt" > "%results%\cross-check.txt" 2>&1 || call :failedRun cross-check.txt
call :result "cross_check.exe report.txt"

set "why="
"%suite%chipsheet-dump.exe" "%results%\machine.dump" > "%results%\dump.txt" 2>&1 || call :failedRun dump.txt
call :result "chipsheet-dump.exe machine.dump"
set "why="
"%suite%chipsheet-replay.exe" --check "%results%\machine.dump" > "%results%\replay-check.txt" 2>&1 || call :failedRun replay-check.txt
call :result "chipsheet-replay.exe --check machine.dump"
set "why="
"%suite%chipsheet-replay.exe" "%results%\machine.dump" > "%results%\replayed.txt" 2> "%results%\replayed-stderr.txt" || call :failedRun replayed.txt replayed-stderr.txt
call :result "chipsheet-replay.exe machine.dump, its report in replayed.txt"
rem fc /b tells two files apart on Windows. Wine's fc says nothing and exits 0 whatever the
rem files hold, so fc is first shown two files that differ, and same_bytes.exe compares where
rem it cannot tell them apart. fc's status is read on the very next line: in a .cmd file set
rem itself makes the error level 0.
> "%results%\compare-probe-a.txt" echo a
> "%results%\compare-probe-b.txt" echo b
set "compare=same_bytes.exe"
fc /b "%results%\compare-probe-a.txt" "%results%\compare-probe-b.txt" > nul 2>&1
if "%errorlevel%"=="1" set "compare=fc /b"
del "%results%\compare-probe-a.txt" "%results%\compare-probe-b.txt"
set "why="
if "%compare%"=="fc /b" (
    fc /b "%results%\replayed.txt" "%results%\report.txt" > "%results%\compare.txt" 2>&1 || call :failedRun compare.txt
) else (
    "%suite%same_bytes.exe" "%results%\replayed.txt" "%results%\report.txt" > "%results%\compare.txt" 2>&1 || call :failedRun compare.txt
)
call :result "replayed.txt and report.txt the same bytes, by %compare%"

if not defined bench goto summary
set "why="
"%suite%bench_launcher.exe" 30 3 chipsheet.exe chipsheet_floor.exe > "%results%\bench.txt" 2>&1 || call :failedRun bench.txt
set "ratio="
for %%f in ("%results%\bench.txt") do set "attributes=%%~af"
if defined attributes if /i not "%attributes:~0,1%"=="d" for /f "usebackq tokens=1,* delims=:" %%a in ("%results%\bench.txt") do if "%%a"=="median ratio A/B over 30 alternating rounds" set "ratio=%%b"
if not defined ratio if not defined why set "why=no ratio in bench.txt"
> "%results%\bench-ratio.txt" echo chipsheet.exe against chipsheet_floor.exe, median ratio of 30 rounds:%ratio%
call :result "bench_launcher.exe, median ratio%ratio%"

:summary
echo %passed% passed, %failed% failed
if %failed% gtr 0 exit /b 1
exit /b 0

:unitTests
set /a listed+=1
set "why="
"%suite%%~1" > "%results%\%~n1.txt" 2>&1 || call :failedRun "%~n1.txt"
if not defined why call :unitSummary "%~n1.txt"
call :result "%~1"
exit /b 0

rem   PROGRAM ... || call :failedRun FILE...: what follows || when PROGRAM's output goes to the
rem   FILEs of RESULTS_FOLDER, in the order of the redirections. PROGRAM never ran when a FILE is
rem   missing or a folder: every one was deleted before the first step, so cmd could not open
rem   it. Otherwise the step did not pass when the error level is not 0, and the last FILE says
rem   why.
:failedRun
set "status=%errorlevel%"
:failedRunOutput
for %%f in ("%results%\%~1") do set "attributes=%%~af"
if not defined attributes goto notWritten
if /i "%attributes:~0,1%"=="d" goto notWritten
if "%~2"=="" goto failedRunStatus
shift
goto failedRunOutput
:failedRunStatus
if not "%status%"=="0" set "why=exit status %status%, see %~1"
exit /b 0
:notWritten
set "why=not run, cmd could not write %~1"
exit /b 0

rem   call :unitSummary FILE: sets why unless the last googletest summary in RESULTS_FOLDER\FILE
rem   says that tests ran, that each passed or was skipped, and that one passed at least. With
rem   no test to run, a googletest program exits 0 as if its tests passed; googletest 1.12 has no
rem   flag that makes that a failure.
:unitSummary
set "ran="
set "passedCount="
set "skippedCount="
for /f "usebackq tokens=1-4,8" %%a in ("%results%\%~1") do (
    if "%%a %%d %%e"=="[==========] from ran." (
        set "ran=%%b"
        set "passedCount="
        set "skippedCount="
    )
    if "%%a %%b %%c"=="[ PASSED ]" if not defined passedCount set "passedCount=%%d"
    if "%%a %%b %%c"=="[ SKIPPED ]" if not defined skippedCount set "skippedCount=%%d"
)
set /a "notPassed=1, passedNumber=0"
if defined ran if defined passedCount set /a "notPassed=ran-passedCount-skippedCount, passedNumber=passedCount"
if %notPassed% neq 0 goto noSummary
if %passedNumber% gtr 0 exit /b 0
:noSummary
set "why=no summary saying that its tests ran and passed, see %~1"
exit /b 0

rem   call :deleteEarlier NAME: deletes RESULTS_FOLDER\NAME, a file; sets stale=NAME when it
rem   stays, or is a folder, whose contents are not run.cmd's to delete.
:deleteEarlier
for %%f in ("%results%\%~1") do set "attributes=%%~af"
if not defined attributes exit /b 0
if /i "%attributes:~0,1%"=="d" goto keptEarlier
del "%results%\%~1" > nul 2>&1
if not exist "%results%\%~1" exit /b 0
:keptEarlier
if not defined stale set "stale=%~1"
exit /b 0

rem   call :result NAME: the step's line, from why
:result
if defined why goto failedStep
set /a passed+=1
echo passed: %~1
exit /b 0
:failedStep
set /a failed+=1
echo FAILED: %~1 - %why%
exit /b 0

:usage
echo usage: run.cmd RESULTS_FOLDER [bench]
exit /b 2

:noResults
echo run.cmd: cannot create the results folder %results%
exit /b 2

:notAFolder
echo run.cmd: %results% is not a folder
exit /b 2

:notWritable
echo run.cmd: cannot write in the results folder %results%
exit /b 2

:staleResults
echo run.cmd: cannot delete %results%\%stale%, which an earlier run may have left; move it away
exit /b 2
