#!/usr/bin/env bash
# On a disk without room for the dump, chipsheet-dump.exe fails with status 1 and the system's
# text for the error, and leaves the disk as it found it: no cut or empty file, no temporary
# file, an existing file unchanged. The disk is a small tmpfs in a private mount namespace.
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/dump.sh"

disk=$work_dir/disk
mkdir -p "$disk"
[ "$(id -u)" = 0 ] || skip "mounting a small disk needs root"
unshare -m mount -t tmpfs -o size=4k chipsheet-probe "$disk" 2>"$work_dir/probe.err" ||
    skip "no private mount namespace with a tmpfs here: $(head -n 1 "$work_dir/probe.err")"

target=$(windows_path "$disk/machine.dump")

# Runs chipsheet-dump.exe on a disk of SIZE that starts with the files of SEED; what the disk
# held afterwards is in $after.
#   dump_on_disk SIZE SEED
dump_on_disk() {
    after=$(mktemp -d -p "$work_dir")
    status=0
    unshare -m bash "$(dirname "$0")/lib/on_small_disk.sh" "$1" "$disk" "$2" "$after" \
        bash -c 'cd "$1" && shift && exec "$@"' run "$work_dir" env LC_ALL=C.UTF-8 \
        "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" "$CHIPSHEET_DUMP_EXE" "$target" \
        >"$dump_out" 2>"$dump_err" </dev/null || status=$?
}

empty=$work_dir/empty
older=$work_dir/older
mkdir "$empty" "$older"
printf 'an older dump\n' >"$older/machine.dump"

# One page of 4 KiB holds no dump (they are about 7 KiB); with the older file on it, the
# page is taken before a byte is written.
for seed in "$empty" "$older"; do
    dump_on_disk 4k "$seed"
    expect_equal "$status" 1 "exit status on a full disk ($seed)"
    expect_bytes "$dump_out" "" "standard output on a full disk ($seed)"
    expect_bytes "$dump_err" "chipsheet-dump: cannot write $target: Disk full.
" "standard error on a full disk ($seed)"
    expect_equal "$(names_in "$after")" "$(names_in "$seed")" "files on the disk afterwards"
    [ ! -e "$seed/machine.dump" ] || cmp -s "$seed/machine.dump" "$after/machine.dump" ||
        fail "the older dump changed: $(head -c 100 "$after/machine.dump")"
done

# With room, the same run replaces the older file with a whole dump.
dump_on_disk 1m "$older"
expect_equal "$status" 0 "exit status with room: $(cat "$dump_err")"
expect_equal "$(names_in "$after")" "machine.dump" "files on the disk with room"
expect_equal "$(head -n 1 "$after/machine.dump")" "chipsheet-dump 1" "first line with room"

# Double-clicked in a folder on a full disk, the window says why nothing was saved before it
# waits for Enter, and the status is 1.
after=$(mktemp -d -p "$work_dir")
double_click "$disk" unshare -m bash "$(dirname "$0")/lib/on_small_disk.sh" 4k "$disk" "$empty" \
    "$after"
expect_equal "$status" 1 "exit status when double-clicked on a full disk: $(terminal_text)"
expect_equal "$(names_in "$after")" "" "files on the disk after the double-click"
shown=$(terminal_text | grep -v '^$')
folder=$(windows_path "$disk")
[[ $shown == "chipsheet-dump: cannot write $folder\\chipsheet-"*".dump: Disk full.
Press Enter to close this window." ]] || fail "the window showed '$shown'"
