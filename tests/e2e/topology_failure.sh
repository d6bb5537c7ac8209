#!/usr/bin/env bash
# When the system cannot give the topology, the program writes the one failure line with the
# system's text, and nothing else, and exits with status 1; when that line cannot be written, it
# says why on standard error.
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/fake_sysfs.sh"

require_private_mounts

# Without cpu/online, Wine answers the query with STATUS_NOT_IMPLEMENTED, which is
# ERROR_INVALID_FUNCTION, and reports no length.
tree=$work_dir/sysfs
write_topology "$tree" 1 2 1 1 1:Data:32:core
rm "$tree/cpu/online"

out=$work_dir/report.txt
run_on_topology "$out" "$tree" "$(processors_of_fake_tree 2)"
expect_round_trip
expect_status 1 "$out.err" "exit status"
# The x keeps the line end, which command substitution would drop.
expect_equal "$(cat "$out" && printf x)" "failed to collect CPU info: Invalid function.
x" "output"

# When that line cannot be written either, the status stays 1 and standard error says why.
status=0
taskset -c "$(processors_of_fake_tree 2)" unshare -m bash "$fake_sysfs_lib/in_fake_sysfs.sh" \
    "$tree" "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" "$CHIPSHEET_EXE" >/dev/full \
    2>"$work_dir/full.err" </dev/null || status=$?
expect_status 1 "$work_dir/full.err" "exit status onto /dev/full"
expect_equal "$(cat "$work_dir/full.err" && printf x)" "failed to write standard output: Disk full.
x" "standard error onto /dev/full"
