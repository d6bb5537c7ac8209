#!/usr/bin/env bash
# On a disk without room for the dump, chipsheet-dump.exe fails with status 1 and the system's
# text for the error, and leaves the disk as it found it: no cut or empty file, no temporary
# file, an existing file unchanged. The disk is a small tmpfs in a private mount namespace.
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/dump.sh"
source "$(dirname "$0")/lib/stand_in_shell.sh"

small_disk_folder

target=$(windows_path "$disk/machine.dump")

# Runs chipsheet-dump.exe on a disk of SIZE that starts with the files of SEED; what the disk
# held afterwards is in $after.
#   dump_on_disk SIZE SEED
dump_on_disk() {
    after=$(mktemp -d -p "$work_dir")
    own_wine_server # its server must see the disk
    status=0
    unshare -m bash "$(dirname "$0")/lib/on_small_disk.sh" "$1" "$disk" "$2" "$after" \
        bash -c 'cd "$1" && shift && exec "$@"' run "$work_dir" env LC_ALL=C.UTF-8 \
        "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" "$CHIPSHEET_DUMP_EXE" "$target" \
        >"$dump_out" 2>"$dump_err" </dev/null || status=$?
}

# With room, a run replaces an older file with a whole dump. Its size tells how much room a
# dump needs on this machine: it depends on the topology's records, the registry and the
# messages, so it differs from host to host (a few KiB without cache records, more with).
older=$work_dir/older
mkdir "$older"
printf 'an older dump\n' >"$older/machine.dump"
dump_on_disk 1m "$older"
expect_status 0 "$dump_err" "exit status with room"
expect_equal "$(names_in "$after")" "machine.dump" "files on the disk with room"
expect_equal "$(head -n 1 "$after/machine.dump")" "chipsheet-dump 1" "first line with room"
expect_equal "$(tail -n 1 "$after/machine.dump")" "end" "last line with room"

# A tmpfs counts its room in pages. Each disk below holds its seed's files and a filler of one
# page (a size of 0 would mean no limit), and leaves one page less than the dump needs. A dump
# is a few bytes longer or shorter from run to run (the processor that a CPUID word was read on
# shows in it, in hexadecimal of varying width), so what it needs is counted from a dump 256
# bytes shorter than the one measured: one that ends just past a page still cannot fit.
page=$(getconf PAGESIZE)
dump_pages=$((($(stat -c %s "$after/machine.dump") - 256 + page - 1) / page))
filler=$work_dir/filler
head -c "$page" /dev/zero >"$filler"

# Fills SEED with the filler and prints the size of a disk that holds SEED's files and leaves
# one page less than a dump needs.
#   full_disk_for SEED
full_disk_for() {
    local seed=$1 pages=0 file
    cp "$filler" "$seed/filler"
    for file in "$seed"/*; do
        pages=$((pages + ($(stat -c %s "$file") + page - 1) / page))
    done
    echo $(((pages + dump_pages - 1) * page))
}

empty=$work_dir/empty
mkdir "$empty"
for seed in "$empty" "$older"; do
    dump_on_disk "$(full_disk_for "$seed")" "$seed"
    # Each failure says all that the run left, so that a rare one can be read from its line.
    left="exit status $status, disk held: $(names_in "$after" | paste -sd ' ')"
    expect_status 1 "$dump_err" "exit status on a full disk ($seed, $left)"
    expect_bytes "$dump_out" "" "standard output on a full disk ($seed, $left)"
    expect_bytes "$dump_err" "chipsheet-dump: cannot write $target: Disk full.
" "standard error on a full disk ($seed, $left)"
    expect_equal "$(names_in "$after")" "$(names_in "$seed")" "files on the disk afterwards"
    [ ! -e "$seed/machine.dump" ] || cmp -s "$seed/machine.dump" "$after/machine.dump" ||
        fail "the older dump changed: $(head -c 100 "$after/machine.dump")"
done

# Started from the shell in a folder on a full disk, the window says why nothing was saved
# before it waits for Enter, and the status is 1.
use_null_graphics_driver
after=$(mktemp -d -p "$work_dir")
own_wine_server
from_shell "$disk" unshare -m bash "$(dirname "$0")/lib/on_small_disk.sh" \
    "$(full_disk_for "$empty")" "$disk" "$empty" "$after" -- "$(windows_path "$CHIPSHEET_DUMP_EXE")"
expect_equal "$(shell_verdict)" "waited for Enter, exit status 1" \
    "started from the shell on a full disk: $(shown_screen)"
expect_equal "$(names_in "$after")" "filler" "files on the disk after the start from the shell"
shown=$(shown_screen | grep -v '^$')
folder=$(windows_path "$disk")
[[ $shown == "chipsheet-dump: cannot write $folder\\chipsheet-"*".dump: Disk full.
Press Enter to close this window." ]] || fail "the window showed '$shown'"
