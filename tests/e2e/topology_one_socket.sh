#!/usr/bin/env bash
# One socket of four cores, one thread each, with private L1 and L2 caches per core and one
# L3 cache for the socket: counts and cache totals as the topology implies them.
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/fake_sysfs.sh"

require_private_mounts
require_processors 4

tree=$work_dir/sysfs
write_topology "$tree" 1 4 1 1 \
    1:Data:48:core 1:Instruction:32:core 2:Unified:1280:core 3:Unified:12288:package

out=$work_dir/report.txt
run_on_topology "$out" "$tree" 4
expect_round_trip
expect_equal "$status" 0 "exit status"
expect_row "$out" "CPU(s)" 4
expect_equal "$(topology_rows "$out")" "$(
    row "Socket(s)" 1
    row "Core(s)" 4
    row "Core(s) per socket" 4
    row "Thread(s) per core" 1
    row "NUMA node(s)" 1
    row "L1d cache" "192.0 KiB"
    row "L1i cache" "128.0 KiB"
    row "L2 cache" "5.0 MiB"
    row "L3 cache" "12.0 MiB"
)" "topology rows"
