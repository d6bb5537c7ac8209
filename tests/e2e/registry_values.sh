#!/usr/bin/env bash
# The vendor, model name, family, model, stepping and clock rows come from the live registry,
# read through reg: white space collapses, the clock is read as an integer where it is one, and
# a missing value leaves its rows unknown or out.
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/registry.sh"

keep_wine_server
out=$work_dir/report.txt

set_cpu_value VendorIdentifier REG_SZ GenuineIntel
set_cpu_value ProcessorNameString REG_SZ $'  Acme  Turbo\tX1   9000 '
set_cpu_value Identifier REG_SZ 'Intel64 Family 6 Model 0151 Stepping 2'
set_cpu_value '~MHz' REG_DWORD 3000 # reg prints it as 0xbb8
run_chipsheet "$out"
expect_round_trip
expect_status 0 "$out.err" "exit status"
expect_equal "$(registry_rows "$out")" "$(
    row "Vendor ID" GenuineIntel
    row "Model name" "Acme Turbo X1 9000"
    row "CPU family" 6
    row "Model" 0151
    row "Stepping" 2
    row "CPU max MHz" 3000
)" "registry rows"

# A text with a leading zero is octal; 8 is no octal digit, so the text stays as it is.
set_cpu_value '~MHz' REG_SZ 08
run_chipsheet "$out"
expect_round_trip
expect_row "$out" "CPU max MHz" 08
set_cpu_value '~MHz' REG_SZ 010
run_chipsheet "$out"
expect_round_trip
expect_row "$out" "CPU max MHz" 8

delete_cpu_value Identifier
delete_cpu_value '~MHz'
run_chipsheet "$out"
expect_round_trip
expect_status 0 "$out.err" "exit status"
expect_equal "$(registry_rows "$out")" "$(
    row "Vendor ID" GenuineIntel
    row "Model name" "Acme Turbo X1 9000"
    row "CPU family" unknown
    row "Model" unknown
    row "Stepping" unknown
)" "registry rows without Identifier and ~MHz"
