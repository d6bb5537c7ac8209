#!/usr/bin/env bash
# A reader that closed its end of the pipe early (a `more` that was quit) had all it wanted: the
# program neither crashes nor hangs, says nothing and ends with status 0. The pipe's only reader
# is gone before the program starts, so every write meets the closed pipe.
source "$(dirname "$0")/lib/common.sh"

"$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" cmd /c exit </dev/null >/dev/null 2>&1
pipe=$work_dir/pipe
mkfifo "$pipe"
# Opened for reading and writing first, so that opening the write end does not wait for a reader.
exec {reader}<>"$pipe" {writer}>"$pipe"
exec {reader}<&-
status=0
timeout 60 "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" "$CHIPSHEET_EXE" >&"$writer" \
    2>"$work_dir/err" </dev/null || status=$?
exec {writer}>&-
expect_status 0 "$work_dir/err" "exit status with the pipe closed"
expect_equal "$(cat "$work_dir/err" && printf x)" x "standard error with the pipe closed"
