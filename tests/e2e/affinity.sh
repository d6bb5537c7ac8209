#!/usr/bin/env bash
# "CPU(s)" counts the processors the process may run on, not those of the machine.
source "$(dirname "$0")/lib/common.sh"

[ "$(nproc --all)" -ge 2 ] || skip "needs two processors, this machine has $(nproc --all)"
out=$work_dir/report.txt
run_chipsheet "$out" taskset -c 0,1
expect_round_trip
expect_status 0 "$out.err" "exit status"
expect_row "$out" "CPU(s)" 2

run_chipsheet "$out" taskset -c 0
expect_round_trip
expect_row "$out" "CPU(s)" 1
