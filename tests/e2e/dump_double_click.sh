#!/usr/bin/env bash
# Started without an argument as the only process on its console, as Explorer starts it,
# chipsheet-dump.exe saves chipsheet-<computer name>-<date and time>.dump in its current
# folder, says where and what to do with it, and waits for Enter before it ends. Started from a
# console (here cmd's) it prints the usage with status 2, as it always did. Wine gives a
# program started from a pseudo-terminal a console of its own, which script(1) provides.
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/dump.sh"

clicked=$work_dir/clicked
mkdir "$clicked"
before=$(date +%Y-%m-%d-%H%M%S)
double_click "$clicked"
after=$(date +%Y-%m-%d-%H%M%S)
expect_equal "$status" 0 "exit status when double-clicked: $(terminal_text)"

saved=$(names_in "$clicked")
[[ $saved =~ ^chipsheet-(.+)-([0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6})\.dump$ ]] ||
    fail "saved '$saved', not chipsheet-<computer name>-<date and time>.dump"
stamp=${BASH_REMATCH[2]}
[[ ! $stamp < $before && ! $stamp > $after ]] ||
    fail "time in the name $stamp is not between $before and $after"
expect_equal "$(head -n 1 "$clicked/$saved")" "chipsheet-dump 1" "first line of $saved"
expect_equal "$(terminal_text | sed -n '/^Saved/,/^Press Enter/p')" "Saved what chipsheet's report is computed from on this machine in

    $(windows_path "$clicked/$saved")

Attach this file to your report when chipsheet's output looks wrong.
It is text: open it with Notepad to see all that it holds.

Press Enter to close this window." "what the window showed"

# From a console window the program shares the console with the shell that started it.
from_console=$work_dir/console
mkdir "$from_console"
status=0
(cd "$from_console" && LC_ALL=C.UTF-8 timeout 120 script -qec \
    "'$CHIPSHEET_WINE_RUN' '$CHIPSHEET_WINEPREFIX' cmd /c '$(windows_path "$CHIPSHEET_DUMP_EXE")'" \
    /dev/null </dev/null >"$terminal" 2>&1) || status=$?
expect_equal "$status" 2 "exit status from a console"
expect_equal "$(terminal_text | grep -v '^$')" "usage: chipsheet-dump FILE" "output from a console"
expect_equal "$(names_in "$from_console")" "" "files saved from a console"
