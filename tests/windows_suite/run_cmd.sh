#!/usr/bin/env bash
# run.cmd itself, under Wine's cmd, on copies of the suite whose programs are stand-ins
# (stand_in.exe under each program's name): each does what the test chooses and records its
# call in calls.txt. A step passes only when its program ran and said so: by its exit status,
# whatever the environment holds, and by output files that cmd could open (a step whose file
# cannot be written never ran, and fails). A list that names no unit-test program fails; a
# results path that run.cmd cannot use stops it before any step; no step reports on a file an
# earlier run left, and the user's files stay; the comparison is fc /b's wherever fc tells two
# files apart; and the cross-check's every non-zero status fails its step.
source "$(dirname "$0")/../e2e/lib/common.sh"
: "${CHIPSHEET_SUITE_DIR:?}" "${CHIPSHEET_STAND_IN:?}"

#   stand_in_suite FOLDER: the suite's run.cmd and unit-tests.txt, every program a stand-in, and
#   fc.exe a stand-in too, which the folder's cmd finds before Windows' own fc
stand_in_suite() {
    mkdir "$1"
    cp "$CHIPSHEET_SUITE_DIR/run.cmd" "$CHIPSHEET_SUITE_DIR/unit-tests.txt" "$1"
    local program
    for program in "$CHIPSHEET_SUITE_DIR"/*.exe fc.exe; do
        cp "$CHIPSHEET_STAND_IN" "$1/$(basename "$program")"
    done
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
