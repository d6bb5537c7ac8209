#!/usr/bin/env bash
# Double-clicked in a folder that the user may not write to (a standard user's view of a
# machine-wide install under Program Files), chipsheet-dump.exe saves its dump in the user's
# Desktop folder instead, shows where and why, and waits for Enter; where the Desktop refuses it
# too, it names both folders with their reasons, with status 1. Named on the command line, a
# file in such a folder is never saved elsewhere. The suite runs as root, who writes anywhere,
# so the folders are made unwritable for root too: a folder without write permission for a
# Wine whose server and programs run without CAP_DAC_OVERRIDE (setpriv), where the system says
# access is denied, and a read-only bind mount in a private mount namespace (unshare -m), which
# Wine reports as denied access too. The prefix's Desktop is a folder of the test's own.
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/dump.sh"
source "$(dirname "$0")/lib/stand_in_shell.sh"
source "$(dirname "$0")/lib/desktop_folder.sh"

[ "$(id -u)" = 0 ] || skip "a folder that root may not write to is made as root"
command -v setpriv >/dev/null || skip "setpriv is not installed"
without_dac=(setpriv --inh-caps=-dac_override,-dac_read_search
    --bounding-set=-dac_override,-dac_read_search)
"${without_dac[@]}" true 2>"$work_dir/probe.err" ||
    skip "setpriv cannot take CAP_DAC_OVERRIDE away here: $(head -n 1 "$work_dir/probe.err")"
locked=$work_dir/locked
mkdir "$locked"
chmod 555 "$locked"
if "${without_dac[@]}" touch "$locked/probe" 2>"$work_dir/probe.err"; then
    skip "setpriv leaves root free to write to a folder without write permission here"
fi
read_only=$work_dir/read-only
mkdir "$read_only"
unshare -m bash -c 'mount --make-rprivate / && mount --bind "$1" "$1" &&
    mount -o remount,bind,ro "$1"' probe "$read_only" 2>"$work_dir/probe.err" ||
    skip "no read-only bind mount in a private mount namespace here:" \
        "$(head -n 1 "$work_dir/probe.err")"

use_null_graphics_driver
desktop=$work_dir/desktop
mkdir "$desktop"
use_desktop_folder "$desktop"
dump_exe=$(windows_path "$CHIPSHEET_DUMP_EXE")

# What the window shows once the dump is saved on the Desktop, refused in FOLDER with REASON.
#   on_desktop_screen FOLDER NAME REASON
on_desktop_screen() {
    printf '%s\n' "chipsheet-dump may not write in the folder it was started in:" \
        "cannot write $(windows_path "$1/$2"): $3" \
        "So it saved the dump in your Desktop folder instead." \
        "" \
        "Saved what chipsheet's report is computed from on this machine in" \
        "" \
        "    $(windows_path "$desktop/$2")" \
        "" \
        "Attach this file to your report when chipsheet's output looks wrong." \
        "It is text: open it with Notepad to see all that it holds." \
        "" \
        "Press Enter to close this window."
}

# The one dump on the Desktop, whole, under the double-click's name; it is taken away.
#   take_desktop_dump WHAT; sets $saved
take_desktop_dump() {
    saved=$(names_in "$desktop")
    [[ $saved =~ ^chipsheet-.+-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}\.dump$ ]] ||
        fail "$1: the Desktop holds '$saved', not one chipsheet-<computer name>-<date and time>.dump"
    expect_equal "$(head -n 1 "$desktop/$saved")" "chipsheet-dump 1" "$1: first line of $saved"
    expect_equal "$(tail -n 1 "$desktop/$saved")" "end" "$1: last line of $saved"
    rm "$desktop/$saved"
}

# Each run has a Wine server of its own, started with it, since the server opens the files.

# Access denied.
own_wine_server
from_shell "$locked" "${without_dac[@]}" -- "$dump_exe"
expect_equal "$(shell_verdict)" "waited for Enter, exit status 0" \
    "started from the shell in a folder without write permission: $(shown_screen)"
expect_equal "$(names_in "$locked")" "" "files in the folder without write permission"
take_desktop_dump "access denied"
expect_equal "$(shown_screen)" "$(on_desktop_screen "$locked" "$saved" "Access denied.")" \
    "what the window showed when access was denied"

# A read-only mount, which Wine's server reports as denied access, as it does every EROFS.
own_wine_server
from_shell "$read_only" unshare -m bash "$(dirname "$0")/lib/in_read_only_folder.sh" \
    "$read_only" -- "$dump_exe"
expect_equal "$(shell_verdict)" "waited for Enter, exit status 0" \
    "started from the shell in a read-only folder: $(shown_screen)"
expect_equal "$(names_in "$read_only")" "" "files in the read-only folder"
take_desktop_dump "write-protected"
expect_equal "$(shown_screen)" "$(on_desktop_screen "$read_only" "$saved" "Access denied.")" \
    "what the window showed in a read-only folder"

# The Desktop refuses the dump too: both folders are named with their reasons.
chmod 555 "$desktop"
own_wine_server
from_shell "$locked" "${without_dac[@]}" -- "$dump_exe"
chmod 755 "$desktop"
expect_equal "$(shell_verdict)" "waited for Enter, exit status 1" \
    "started from the shell where the Desktop refuses too: $(shown_screen)"
expect_equal "$(names_in "$locked")$(names_in "$desktop")" "" \
    "files where the Desktop refuses too"
shown=$(shown_screen | grep -v '^$')
name='chipsheet-[^\\]+-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}\.dump'
refused="^chipsheet-dump: cannot write (.+)\\\\($name): Access denied\\."$'\n'
refused+="chipsheet-dump: nor in the Desktop folder: cannot write (.+)\\\\($name): Access denied\\."$'\n'
refused+="Press Enter to close this window\\.\$"
[[ $shown =~ $refused ]] || fail "where the Desktop refuses too, the window showed '$shown'"
expect_equal "${BASH_REMATCH[1]} ${BASH_REMATCH[3]}" \
    "$(windows_path "$locked") $(windows_path "$desktop")" "the folders named"
expect_equal "${BASH_REMATCH[4]}" "${BASH_REMATCH[2]}" "the name tried on the Desktop"

# Named on the command line, the file is written where it was named or not at all.
own_wine_server
named=$(windows_path "$locked/named.dump")
status=0
(cd "$work_dir" && "${without_dac[@]}" env LC_ALL=C.UTF-8 "$CHIPSHEET_WINE_RUN" \
    "$CHIPSHEET_WINEPREFIX" "$CHIPSHEET_DUMP_EXE" "$named") >"$dump_out" 2>"$dump_err" \
    </dev/null || status=$?
expect_status 1 "$dump_err" "exit status of a named file in a folder without write permission"
expect_bytes "$dump_out" "" "standard output of a named file in a folder without write permission"
expect_bytes "$dump_err" "chipsheet-dump: cannot write $named: Access denied.
" "standard error of a named file in a folder without write permission"
expect_equal "$(names_in "$locked")$(names_in "$desktop")" "" "files after the named file"
