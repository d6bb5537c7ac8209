#!/usr/bin/env bash
# The Windows suite as the hosted runners run it, under Wine's cmd: run.cmd from the staged
# folder, its results in a folder of its own, no bench. Every step passes, the last line counts
# them, and report.txt holds exactly the bytes chipsheet.exe writes. Then a copy of the folder
# whose cross_check.exe is another program (chipsheet-replay.exe, which takes the report for a
# bad dump): that step alone fails and run.cmd exits 1; there a stand-in fc that compares as
# fc /b does (Wine's cannot) compares the real reports. Last, same_bytes.exe, which compares
# where fc cannot (Wine's), on files that differ only in their last byte or their length.
source "$(dirname "$0")/../e2e/lib/common.sh"
: "${CHIPSHEET_SUITE_DIR:?}" "${CHIPSHEET_STAND_IN:?}"

steps=$(($(grep -c . "$CHIPSHEET_SUITE_DIR/unit-tests.txt") + 6))

#   run_suite FOLDER RESULTS; sets $suite_status, the output in RESULTS.out
run_suite() {
    suite_status=0
    (cd "$1" && "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" cmd /c run.cmd \
        "$(windows_path "$2")") >"$2.out" 2>"$2.err" </dev/null || suite_status=$?
    tr -d '\r' <"$2.out" >"$2.lines"
}

results=$work_dir/results
run_suite "$CHIPSHEET_SUITE_DIR" "$results"
expect_equal "$suite_status" 0 "exit status of run.cmd; its output:"$'\n'"$(cat "$results.out")"
expect_equal "$(tail -n 1 "$results.lines")" "$steps passed, 0 failed" "last line"
expect_equal "$(grep -c '^passed: ' "$results.lines")" "$steps" "lines of passed steps"
while IFS= read -r program; do
    grep -q -x -F "passed: ${program%$'\r'}" "$results.lines" || fail "no line for $program"
done <"$CHIPSHEET_SUITE_DIR/unit-tests.txt"
for step in "chipsheet.exe, its report in report.txt" "cross_check.exe report.txt" \
    "chipsheet-dump.exe machine.dump" "chipsheet-replay.exe --check machine.dump"; do
    grep -q -x -F "passed: $step" "$results.lines" || fail "no line for $step"
done
[ ! -e "$results/bench.txt" ] || fail "the bench ran without being asked for"
grep -q -F "; no row differs" "$results/cross-check.txt" ||
    fail "cross-check: $(tail -n 1 "$results/cross-check.txt")"

# cmd's redirection keeps the bytes: the report is the one chipsheet.exe writes to a file.
run_chipsheet "$work_dir/direct.txt"
expect_round_trip
cmp "$results/report.txt" "$work_dir/direct.txt" || fail "report.txt differs from a direct run"
cmp "$results/report.txt" "$results/replayed.txt" || fail "the replayed report differs"

# A step that fails is counted, named, and fails the suite.
broken=$work_dir/broken-suite
cp -r "$CHIPSHEET_SUITE_DIR" "$broken"
cp "$CHIPSHEET_SUITE_DIR/chipsheet-replay.exe" "$broken/cross_check.exe"
cp "$CHIPSHEET_STAND_IN" "$broken/fc.exe"
run_suite "$broken" "$work_dir/broken-results"
expect_equal "$suite_status" 1 "exit status of run.cmd with a failing step"
expect_equal "$(tail -n 1 "$work_dir/broken-results.lines")" "$((steps - 1)) passed, 1 failed" \
    "last line with a failing step"
grep -q -x -F "FAILED: cross_check.exe report.txt - exit status 2, see cross-check.txt" \
    "$work_dir/broken-results.lines" ||
    fail "no line names the failed step:"$'\n'"$(cat "$work_dir/broken-results.lines")"
grep -q -x -F "passed: replayed.txt and report.txt the same bytes, by fc /b" \
    "$work_dir/broken-results.lines" ||
    fail "fc /b did not compare:"$'\n'"$(cat "$work_dir/broken-results.lines")"
expect_equal "$(grep -c '^fc\.exe /b .*\\replayed\.txt .*\\report\.txt' "$broken/calls.txt")" 1 \
    "fc's comparisons of the two reports"

# same_bytes.exe A B: 0 when the bytes are the same, 1 when not.
printf 'Architecture:        amd64\n' >"$work_dir/a.txt"
cp "$work_dir/a.txt" "$work_dir/same.txt"
printf 'Architecture:        amd64\r\n' >"$work_dir/longer.txt"
printf 'Architecture:        amd65\n' >"$work_dir/last-byte.txt"
for case in same:0 longer:1 last-byte:1; do
    status=0
    (cd "$work_dir" && "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" \
        "$CHIPSHEET_SUITE_DIR/same_bytes.exe" a.txt "${case%:*}.txt") >"$work_dir/same.out" \
        2>&1 </dev/null || status=$?
    expect_equal "$status" "${case#*:}" "same_bytes.exe on a.txt and ${case%:*}.txt"
done
