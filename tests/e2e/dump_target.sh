#!/usr/bin/env bash
# chipsheet-dump.exe writes only to a file on a disk: a device name or a folder is refused with
# status 1 and a message that says so; a failure names the path and gives the system's text.
# An existing file is replaced by a whole dump, and no temporary file is left behind.
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/dump.sh"

here=$work_dir/here
mkdir -p "$here/sub"
zurich=$'Z\u00fcrich'

# Each case: the argument and the reason after "chipsheet-dump: cannot write ARGUMENT: ".
# Wine's texts are shorter than Windows' ("Path not found." for "The system cannot find the
# path specified."); the program passes on whichever the system gives. A name of blanks alone
# has no full path, and the system says no reason for that: the program gives its own.
while IFS='#' read -r argument reason; do
    run_dump "$here" "$argument"
    expect_status 1 "$dump_err" "exit status for $argument"
    expect_bytes "$dump_out" "" "standard output for $argument"
    expect_bytes "$dump_err" "chipsheet-dump: cannot write $argument: $reason
" "standard error for $argument"
done <<CASES
NUL#it is a device, not a file on a disk
nul.txt#it is a device, not a file on a disk
COM1#it is a device, not a file on a disk
AUX#it is a device, not a file on a disk
con #it is a device, not a file on a disk
sub\\lpt1#it is a device, not a file on a disk
\\\\.\\pipe\\chipsheet#it is a device, not a file on a disk
sub#it is a folder, not a file
sub\\#it is a folder, not a file
$(windows_path "$here")#it is a folder, not a file
 #the system makes no full path of it
missing\\m.dump#Path not found.
$(windows_path "$here")\\missing\\$zurich.dump#Path not found.
CASES
expect_equal "$(names_in "$here")" "sub" "files left by refused targets"
expect_equal "$(names_in "$here/sub")" "" "files left in sub"

# An existing file is replaced, as a redirection would replace it, under a name beyond ASCII.
name="$zurich "$'\u20ac'.dump
printf 'an older file\n' >"$here/$name"
run_dump "$here" "$name"
expect_status 0 "$dump_err" "exit status replacing $name"
expect_bytes "$dump_err" "" "standard error replacing $name"
expect_equal "$(head -n 1 "$here/$name")" "chipsheet-dump 1" "first line of the new dump"
expect_equal "$(names_in "$here")" "$name
sub" "files after replacing $name"
"$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" "$CHIPSHEET_REPLAY_EXE" --check \
    "$(windows_path "$here/$name")" >"$work_dir/check.out" 2>&1 </dev/null ||
    fail "the new dump does not replay: $(cat "$work_dir/check.out")"

# A symbolic link stays a link, as a redirection leaves it: the dump replaces the file it leads
# to, whole, and the temporary file is made beside that file. Wine shows a Unix link as a
# Windows one.
mkdir "$work_dir/elsewhere"
printf 'an older file\n' >"$work_dir/elsewhere/linked.dump"
ln -s ../elsewhere/linked.dump "$here/link.dump"
run_dump "$here" link.dump
expect_equal "$status" 0 "exit status through a link: $(cat "$dump_err")"
expect_bytes "$dump_err" "" "standard error through a link"
[ -L "$here/link.dump" ] || fail "link.dump is no longer a link"
expect_equal "$(readlink "$here/link.dump")" ../elsewhere/linked.dump "where link.dump leads"
expect_equal "$(head -n 1 "$work_dir/elsewhere/linked.dump")" "chipsheet-dump 1" \
    "first line of the file link.dump leads to"
expect_equal "$(tail -n 1 "$work_dir/elsewhere/linked.dump")" "end" \
    "last line of the file link.dump leads to"
expect_equal "$(names_in "$work_dir/elsewhere")" "linked.dump" "files beside the linked file"
expect_equal "$(names_in "$here")" "$name
link.dump
sub" "files beside the link"
