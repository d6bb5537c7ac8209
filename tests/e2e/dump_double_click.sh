#!/usr/bin/env bash
# Started without an argument from Explorer, chipsheet-dump.exe saves
# chipsheet-<computer name>-<date and time>.dump in its current folder, says where and what to
# do with it, and waits for Enter before it ends. Started without an argument any other way (on
# a console of its own but with no shell, from a terminal, through cmd, into a pipe) it prints
# the usage with status 2 and saves nothing. Wine has no shell, so a
# stand-in takes the shell's window and starts the program as Explorer does
# (lib/stand_in_shell.sh).
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/dump.sh"
source "$(dirname "$0")/lib/stand_in_shell.sh"

use_null_graphics_driver
dump_exe=$(windows_path "$CHIPSHEET_DUMP_EXE")

clicked=$work_dir/clicked
mkdir "$clicked"
before=$(date +%Y-%m-%d-%H%M%S)
from_shell "$clicked" "$dump_exe"
after=$(date +%Y-%m-%d-%H%M%S)
expect_equal "$(shell_verdict)" "waited for Enter, exit status 0" \
    "started from the shell: $(shown_screen)"

saved=$(names_in "$clicked")
[[ $saved =~ ^chipsheet-(.+)-([0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6})\.dump$ ]] ||
    fail "saved '$saved', not chipsheet-<computer name>-<date and time>.dump"
stamp=${BASH_REMATCH[2]}
[[ ! $stamp < $before && ! $stamp > $after ]] ||
    fail "time in the name $stamp is not between $before and $after"
expect_equal "$(head -n 1 "$clicked/$saved")" "chipsheet-dump 1" "first line of $saved"
expect_equal "$(tail -n 1 "$clicked/$saved")" "end" "last line of $saved"
expect_equal "$(shown_screen)" "Saved what chipsheet's report is computed from on this machine in

    $(windows_path "$clicked/$saved")

Attach this file to your report when chipsheet's output looks wrong.
It is text: open it with Notepad to see all that it holds.

Press Enter to close this window." "what the window showed"

# Each of these gives the usage on standard error and saves nothing.
elsewhere=$work_dir/elsewhere
mkdir "$elsewhere"
usage="usage: chipsheet-dump FILE"

# A console of its own, as Explorer gives, but no shell window: what Wine has on a terminal.
from_shell "$elsewhere" --no-shell-window "$dump_exe"
expect_equal "$(shell_verdict)" "ended without waiting, exit status 2" "without a shell"
expect_equal "$(shown_screen)" "$usage" "the window without a shell"

on_terminal "$elsewhere" "$dump_exe"
expect_status 2 "$terminal" "exit status on a terminal"
expect_equal "$(terminal_text)" "$usage" "what the terminal showed"

# From a console window the program shares the console with the shell that started it.
on_terminal "$elsewhere" cmd /c "$dump_exe"
expect_status 2 "$terminal" "exit status through cmd on a terminal"
expect_equal "$(terminal_text | grep -v '^$')" "$usage" "what the terminal showed through cmd"

through_pipe "$elsewhere" "$CHIPSHEET_DUMP_EXE"
expect_status 2 "$piped.err" "exit status into a pipe"
expect_bytes "$piped" "" "standard output into a pipe"
expect_bytes "$piped.err" "$usage
" "standard error into a pipe"

expect_equal "$(names_in "$elsewhere")" "" "files saved when not started from the shell"
