#!/usr/bin/env bash
# Started from Explorer, chipsheet.exe keeps its window open after the report until Enter, and
# says so on the console; started any other way it ends as soon as the report is written, and a
# file, a pipe or a terminal gets the report alone. Wine has no shell, so a stand-in takes the
# shell's window and starts the program as Explorer does (lib/stand_in_shell.sh).
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/stand_in_shell.sh"

report=$work_dir/report.txt
run_chipsheet "$report"
expect_round_trip
expect_status 0 "$report.err" "exit status to a file"

use_null_graphics_driver
exe=$(windows_path "$CHIPSHEET_EXE")
other_shell=$work_dir/other_shell.exe
cp "$CHIPSHEET_STAND_IN_SHELL" "$other_shell"

# Each case: the stand-in's options and what became of the program. Only a program that the
# shell's image started, alone on a console of its own, waits: the stand-in itself, or a second
# process of its image as with a folder window's own explorer.exe.
while IFS='#' read -r options verdict; do
    read -r -a words <<<"${options//OTHER/$(windows_path "$other_shell")}"
    from_shell "$work_dir" "${words[@]}" "$exe"
    expect_equal "$(shell_verdict)" "$verdict, exit status 0" "chipsheet.exe started with '$options'"
    expected=$(cat "$report")
    [ "$verdict" != "waited for Enter" ] || expected+=$'\n\nPress Enter to close this window.'
    expect_equal "$(shown_screen)" "$expected" "the window of chipsheet.exe started with '$options'"
done <<'CASES'
#waited for Enter
--through-second#waited for Enter
--shell-window-by OTHER#ended without waiting
--no-shell-window#ended without waiting
--share-console#ended without waiting
CASES

# Started by the shell with its output redirected: the file gets the report's bytes alone.
from_shell "$work_dir" --output "$(windows_path "$work_dir/redirected.txt")" "$exe"
expect_equal "$(shell_verdict)" "ended without waiting, exit status 0" "redirected by the shell"
expect_equal "$(shown_screen)" "" "the window when redirected by the shell"
cmp "$work_dir/redirected.txt" "$report" || fail "redirected by the shell: not the report"

# A terminal gives the program a console of its own too, but no Windows parent.
on_terminal "$work_dir" "$exe"
expect_status 0 "$terminal" "exit status on a terminal"
expect_equal "$(terminal_text)" "$(cat "$report")" "what the terminal showed"

through_pipe "$work_dir" "$exe"
expect_status 0 "$piped.err" "exit status into a pipe"
cmp "$piped" "$report" || fail "through a pipe: not the report"
