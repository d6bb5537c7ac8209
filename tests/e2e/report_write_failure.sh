#!/usr/bin/env bash
# A report that could not be written is no success: onto a device that refuses every write
# (/dev/full), the program says why in one line on standard error and exits with status 1. A
# file on a disk that takes the whole report ends with status 0, nothing on standard error and
# the very bytes that a replay of this machine's dump gives.
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/dump.sh"

status=0
"$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" "$CHIPSHEET_EXE" >/dev/full \
    2>"$work_dir/full.err" </dev/null || status=$?
expect_status 1 "$work_dir/full.err" "exit status onto /dev/full"
expect_bytes "$work_dir/full.err" "failed to write standard output: Disk full.
" "standard error onto /dev/full"

out=$work_dir/report.txt
run_chipsheet "$out"
expect_status 0 "$out.err" "exit status into a file"
expect_bytes "$out.err" "" "standard error into a file"
expect_round_trip
