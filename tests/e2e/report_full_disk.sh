#!/usr/bin/env bash
# A report redirected to a file on a full disk leaves the file empty, and the program says why
# in one line on standard error and exits with status 1. The disk is a tmpfs of one page, filled,
# in a private mount namespace.
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/dump.sh"

small_disk_folder

page=$(getconf PAGESIZE)
seed=$work_dir/seed
mkdir "$seed"
head -c "$page" /dev/zero >"$seed/filler"
after=$work_dir/after
mkdir "$after"

own_wine_server # its server must see the disk
status=0
# The redirection is made on the small disk, inside its namespace.
unshare -m bash "$(dirname "$0")/lib/on_small_disk.sh" "$page" "$disk" "$seed" "$after" \
    bash -c 'exec "${@:2}" >"$1"' run "$disk/report.txt" \
    "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" "$CHIPSHEET_EXE" \
    2>"$work_dir/err" </dev/null || status=$?
expect_status 1 "$work_dir/err" "exit status into a file on a full disk"
expect_bytes "$work_dir/err" "failed to write standard output: Disk full.
" "standard error into a file on a full disk"
expect_equal "$(names_in "$after")" "filler
report.txt" "files on the full disk"
expect_bytes "$after/report.txt" "" "the report file on the full disk"
