#!/usr/bin/env bash
# run.cmd itself, under Wine's cmd, on copies of the suite whose programs are stand-ins
# (stand_in.exe under each program's name): each does what the test chooses and records its
# call in calls.txt. A step passes only when its program ran and said so: by its exit status,
# whatever the environment holds; by output files that cmd could open (a step whose file cannot
# be written never ran, and fails); and, for a unit-test program, by a googletest summary that
# says its tests ran and passed, the real cross_check_tests.exe running every test once whatever
# googletest reads from the environment. A list that names no unit-test program fails; a
# results path that run.cmd cannot use stops it before any step; no step reports on a file an
# earlier run left, and the user's files stay; the comparison is fc /b's wherever fc tells two
# files apart; and the cross-check's every non-zero status fails its step.
source "$(dirname "$0")/../e2e/lib/common.sh"
: "${CHIPSHEET_SUITE_DIR:?}" "${CHIPSHEET_STAND_IN:?}"

#   stand_in_suite FOLDER: the suite's run.cmd and unit-tests.txt, every program a stand-in, and
#   fc.exe a stand-in too, which the folder's cmd finds before Windows' own fc; each unit-test
#   program's stand-in writes the summary of a googletest program whose one test passed
stand_in_suite() {
    mkdir "$1"
    cp "$CHIPSHEET_SUITE_DIR/run.cmd" "$CHIPSHEET_SUITE_DIR/unit-tests.txt" "$1"
    local program
    for program in "$CHIPSHEET_SUITE_DIR"/*.exe fc.exe; do
        cp "$CHIPSHEET_STAND_IN" "$1/$(basename "$program")"
    done
    while IFS= read -r program; do
        program=${program%$'\r'}
        [ -z "$program" ] || printf '%s\r\n' "[==========] 1 test from 1 test suite ran. (0 ms total)" \
            "[  PASSED  ] 1 test." >"$1/${program%.exe}.out"
    done <"$CHIPSHEET_SUITE_DIR/unit-tests.txt"
}

#   run_cmd FOLDER RESULTS [ENV=VALUE...]; sets $status, the output's lines in RESULTS.lines
run_cmd() {
    local folder=$1 results=$2
    shift 2
    status=0
    (cd "$folder" && env "$@" "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" cmd /c run.cmd \
        "$(windows_path "$results")") >"$results.out" 2>&1 </dev/null || status=$?
    tr -d '\r' <"$results.out" >"$results.lines"
}

expect_line() {
    grep -q -x -F "$2" "$1.lines" || fail "no line '$2' in:"$'\n'"$(cat "$1.lines")"
}

expect_summary() {
    expect_equal "$status" "$2" "exit status of run.cmd; its output:"$'\n'"$(cat "$1.lines")"
    expect_equal "$(tail -n 1 "$1.lines")" "$3" "last line of run.cmd's output:"$'\n'"$(cat "$1.lines")"$'\n'"and the last line"
}

units=$(grep -c . "$CHIPSHEET_SUITE_DIR/unit-tests.txt")
steps=$((units + 6))

# A variable named ERRORLEVEL is no exit status: every program fails, and every step says so
# (the two empty files they leave compare the same).
suite=$work_dir/failing
stand_in_suite "$suite"
for program in "$suite"/*.exe; do
    echo 1 >"${program%.exe}.status"
done
run_cmd "$suite" "$work_dir/errorlevel" ERRORLEVEL=0
expect_summary "$work_dir/errorlevel" 1 "1 passed, $((steps - 1)) failed"
expect_line "$work_dir/errorlevel" "FAILED: chipsheet.exe, its report in report.txt - exit status 1, see report-stderr.txt"

# A list that names no unit-test program fails the suite.
for case in missing empty blank-lines; do
    suite=$work_dir/list-$case
    stand_in_suite "$suite"
    case $case in
    missing) rm "$suite/unit-tests.txt" ;;
    empty) : >"$suite/unit-tests.txt" ;;
    blank-lines) printf '\r\n\r\n' >"$suite/unit-tests.txt" ;;
    esac
    run_cmd "$suite" "$work_dir/list-$case-results"
    expect_summary "$work_dir/list-$case-results" 1 "6 passed, 1 failed"
    expect_line "$work_dir/list-$case-results" \
        "FAILED: unit-tests.txt names no unit-test program, so none ran"
done

# The cross-check's status 3, a row left unchecked, fails its step like any other; and the
# comparison is fc /b's, shown the probe's two files and then the two reports.
suite=$work_dir/unchecked
stand_in_suite "$suite"
echo 3 >"$suite/cross_check.status"
run_cmd "$suite" "$work_dir/unchecked-results"
expect_summary "$work_dir/unchecked-results" 1 "$((steps - 1)) passed, 1 failed"
expect_line "$work_dir/unchecked-results" \
    "FAILED: cross_check.exe report.txt - exit status 3, see cross-check.txt"
expect_line "$work_dir/unchecked-results" \
    "passed: replayed.txt and report.txt the same bytes, by fc /b"
at=$(windows_path "$work_dir/unchecked-results")
expect_equal "$(grep -e '^fc\.exe ' -e '^same_bytes\.exe ' "$suite/calls.txt" | tr -d '\r')" \
    "fc.exe /b $at\\compare-probe-a.txt $at\\compare-probe-b.txt
fc.exe /b $at\\replayed.txt $at\\report.txt" "the comparisons run.cmd ran"

# Files of an earlier run go before any step, the user's stay: a dump that failed leaves
# nothing for the real chipsheet-replay.exe to replay.
suite=$work_dir/no-dump
stand_in_suite "$suite"
cp "$CHIPSHEET_SUITE_DIR/chipsheet-replay.exe" "$suite"
echo 1 >"$suite/chipsheet-dump.status"
results=$work_dir/earlier
mkdir "$results"
cp "$(dirname "$0")/../machines/handwritten-minimal.dump" "$results/machine.dump"
for file in report.txt cross-check.txt replayed.txt compare.txt bench.txt bench-ratio.txt; do
    echo "from an earlier run" >"$results/$file"
done
echo "the user's" >"$results/notes.txt"
run_cmd "$suite" "$results"
expect_summary "$results" 1 "$((steps - 3)) passed, 3 failed"
for step in "chipsheet-replay.exe --check machine.dump" \
    "chipsheet-replay.exe machine.dump, its report in replayed.txt"; do
    grep -q -F "FAILED: $step - " "$results.lines" ||
        fail "the step '$step' did not fail:"$'\n'"$(cat "$results.lines")"
done
[ ! -e "$results/machine.dump" ] || fail "machine.dump of the earlier run is still there"
for file in bench.txt bench-ratio.txt; do
    [ ! -e "$results/$file" ] || fail "$file of the earlier run is still there"
done
expect_equal "$(cat "$results/notes.txt")" "the user's" "the user's file"

# A results path that run.cmd cannot use stops it before any step, with status 2 and a line that
# says why: a plain file (Wine's cmd takes "FILE\" for a folder), a folder under a plain file, a
# folder where nothing can be written (/proc), and a folder where run.cmd writes a file, of a
# fixed name or a unit-test program's NAME.txt, which is the user's and keeps its contents.
# The two paths that the test cannot write beside are reached through a link. unit_tests.exe
# fails in each: a step that ran would fail the case.
for case in file under-file unwritable machine.dump unit_tests.txt; do
    suite=$work_dir/refused-$case
    stand_in_suite "$suite"
    echo 1 >"$suite/unit_tests.status"
    results=$work_dir/refused-$case-results
    kept=$results
    case $case in
    file) echo "the user's" >"$results" ;;
    under-file)
        kept=$work_dir/plain-file
        echo "the user's" >"$kept"
        ln -s "$kept/results" "$results"
        ;;
    unwritable)
        ln -s /proc "$results"
        kept=
        ;;
    *)
        mkdir -p "$results/$case"
        kept=$results/$case/kept.txt
        echo "the user's" >"$kept"
        ;;
    esac
    at=$(windows_path "$results")
    case $case in
    file) said="run.cmd: $at is not a folder" ;;
    under-file) said="run.cmd: cannot create the results folder $at" ;;
    unwritable) said="run.cmd: cannot write in the results folder $at" ;;
    *) said="run.cmd: cannot delete $at\\$case, which an earlier run may have left; move it away" ;;
    esac
    run_cmd "$suite" "$results"
    expect_summary "$results" 2 "$said"
    [ ! -e "$suite/calls.txt" ] || fail "a step ran ($case): $(cat "$suite/calls.txt")"
    [ -z "$kept" ] || expect_equal "$(cat "$kept")" "the user's" "the user's file ($case)"
done

# A step whose output cmd cannot write did not run, and fails: here, in one run, the program of
# an earlier step makes a folder of that name for each case. Windows' cmd then sets the error
# level to 1 in what follows ||; Wine's runs that after every program and leaves the error level
# as the step before left it, 0, so that only the missing file tells.
#   MAKER|FOLDER|STEP THAT FAILS|CALLS IT MUST NOT MAKE
unwritten_cases='unit_tests|cross_check_tests.txt|cross_check_tests.exe|^cross_check_tests\.exe
chipsheet|cross-check.txt|cross_check.exe report.txt|^cross_check\.exe
chipsheet-replay|compare.txt|replayed.txt and report.txt the same bytes, by fc /b|^fc\.exe /b .*replayed\.txt'
suite=$work_dir/unwritten
stand_in_suite "$suite"
results=$work_dir/unwritten-results
while IFS='|' read -r maker name step never; do
    windows_path "$results/$name" >"$suite/$maker.folder"
done <<<"$unwritten_cases"
run_cmd "$suite" "$results"
cases=$(grep -c . <<<"$unwritten_cases")
expect_summary "$results" 1 "$((steps - cases)) passed, $cases failed"
while IFS='|' read -r maker name step never; do
    expect_line "$results" "FAILED: $step - not run, cmd could not write $name"
    ! tr -d '\r' <"$suite/calls.txt" | grep -q -E "$never" ||
        fail "the program ran without its output ($name):"$'\n'"$(cat "$suite/calls.txt")"
done <<<"$unwritten_cases"

# A unit-test program that exits 0 passes its step only when its last googletest summary says
# that tests ran, that each passed or was skipped, and that one passed at least: a googletest
# program that had no test to run exits 0 all the same. One run, of as many unit-test programs
# as cases.
suite=$work_dir/summaries
stand_in_suite "$suite"
: >"$suite/unit-tests.txt"
expected=()
passes=0
fails=0
while IFS='|' read -r name verdict output; do
    cp "$CHIPSHEET_STAND_IN" "$suite/$name.exe"
    printf '%b' "$output" >"$suite/$name.out"
    printf '%s.exe\r\n' "$name" >>"$suite/unit-tests.txt"
    if [ "$verdict" = passed ]; then
        expected+=("passed: $name.exe")
        passes=$((passes + 1))
    else
        expected+=("FAILED: $name.exe - no summary saying that its tests ran and passed, see $name.txt")
        fails=$((fails + 1))
    fi
done <<'EOF'
no-summary|FAILED|Running main() from gtest_main.cc\r\n
no-test|FAILED|[==========] Running 0 tests from 0 test suites.\r\n[==========] 0 tests from 0 test suites ran. (0 ms total)\r\n[  PASSED  ] 0 tests.\r\n
passed|passed|[ RUN      ] A.B\r\n[       OK ] A.B (0 ms)\r\n[==========] 3 tests from 2 test suites ran. (4 ms total)\r\n[  PASSED  ] 3 tests.\r\n
one-failed|FAILED|[==========] 3 tests from 1 test suite ran. (4 ms total)\r\n[  PASSED  ] 2 tests.\r\n[  FAILED  ] 1 test, listed below:\r\n[  FAILED  ] A.B\r\n\r\n 1 FAILED TEST\r\n
skipped|passed|[==========] 3 tests from 1 test suite ran. (4 ms total)\r\n[  PASSED  ] 2 tests.\r\n[  SKIPPED ] 1 test, listed below:\r\n[  SKIPPED ] A.test\r\n
all-skipped|FAILED|[==========] 2 tests from 1 test suite ran. (4 ms total)\r\n[  PASSED  ] 0 tests.\r\n[  SKIPPED ] 2 tests, listed below:\r\n[  SKIPPED ] A.B\r\n[  SKIPPED ] A.C\r\n
last-no-test|FAILED|[==========] 2 tests from 1 test suite ran. (4 ms total)\r\n[  PASSED  ] 2 tests.\r\n\r\nRepeating all tests (iteration 2) . . .\r\n\r\n[==========] 0 tests from 0 test suites ran. (0 ms total)\r\n[  PASSED  ] 0 tests.\r\n
untimed|passed|[==========] 1 test from 1 test suite ran.\n[  PASSED  ] 1 test.\n\n  YOU HAVE 1 DISABLED TEST\n\n
EOF
results=$work_dir/summaries-results
run_cmd "$suite" "$results"
expect_summary "$results" 1 "$((passes + 6)) passed, $fails failed"
for line in "${expected[@]}"; do
    expect_line "$results" "$line"
done

# googletest reads from the environment which tests run, and how often; run.cmd clears what it
# reads there, so that the real cross_check_tests.exe runs every test once whatever the user
# set, with a summary run.cmd can read (a coloured one it cannot). A run with nothing set gives
# the tests that the run with every setting below must run: each of them alone would make it
# run fewer, or none, or leave no summary to read.
for name in $(compgen -e | grep -E '^(GTEST|TESTBRIDGE)_' || true); do
    unset "$name"
done
settings=(
    'GTEST_FILTER=-*'                        # no test
    'TESTBRIDGE_TEST_ONLY=-*'                # no test, where GTEST_FILTER is not set
    GTEST_REPEAT=0                           # no run, and no summary
    GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=1 # half the tests
    GTEST_COLOR=yes                          # a summary in colour
)
suite=$work_dir/environment
stand_in_suite "$suite"
cp "$CHIPSHEET_SUITE_DIR/cross_check_tests.exe" "$suite"
printf 'cross_check_tests.exe\r\n' >"$suite/unit-tests.txt"
for run in unset set; do
    results=$work_dir/environment-$run
    if [ "$run" = unset ]; then
        run_cmd "$suite" "$results"
    else
        run_cmd "$suite" "$results" "${settings[@]}"
    fi
    expect_summary "$results" 0 "7 passed, 0 failed"
    tr -d '\r' <"$results/cross_check_tests.txt" | { grep -a '^\[ RUN      \] ' || true; } |
        sort >"$results.tests"
done
[ -s "$work_dir/environment-unset.tests" ] ||
    fail "cross_check_tests.exe ran no test:"$'\n'"$(cat "$work_dir/environment-unset/cross_check_tests.txt")"
expect_equal "$(cat "$work_dir/environment-set.tests")" "$(cat "$work_dir/environment-unset.tests")" \
    "the tests cross_check_tests.exe ran with ${settings[*]}"
