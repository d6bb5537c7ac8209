#!/usr/bin/env bash
# Two sockets of two cores with two threads each, one NUMA node per socket, and caches whose
# totals need rounding to even: every record counts once, however many processors share it.
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/fake_sysfs.sh"

require_private_mounts
require_processors 8

tree=$work_dir/sysfs
# Per core 40 KiB of data, 32 KiB of instructions and 320 KiB of L2; per socket 3200 KiB of L3.
write_topology "$tree" 2 2 2 2 \
    1:Data:40:core 1:Instruction:32:core 2:Unified:320:core 3:Unified:3200:package

out=$work_dir/report.txt
run_on_topology "$out" "$tree" 8
expect_round_trip
expect_equal "$status" 0 "exit status"
expect_row "$out" "CPU(s)" 8
# 4 x 320 KiB is 1.25 MiB and 2 x 3200 KiB is 6.25 MiB: both halfway, both to the even digit.
expect_equal "$(topology_rows "$out")" "$(
    row "Socket(s)" 2
    row "Core(s)" 4
    row "Core(s) per socket" 2
    row "Thread(s) per core" 2
    row "NUMA node(s)" 2
    row "L1d cache" "160.0 KiB"
    row "L1i cache" "128.0 KiB"
    row "L2 cache" "1.2 MiB"
    row "L3 cache" "6.2 MiB"
)" "topology rows"
