#!/usr/bin/env bash
# The "Virtualization", "Hypervisor" and "Flags" rows of chipsheet.exe under Wine equal what
# a native build of the same probe computes on this machine, byte for byte. Both run on the
# same logical processor.
source "$(dirname "$0")/lib/common.sh"

command -v g++ >/dev/null || skip "no host g++ to build the native probe"
top=$(cd "$(dirname "$0")/../.." && pwd)
native=$work_dir/instruction_rows
g++ -std=c++23 -I "$top/cmd/chipsheet" -o "$native" "$top/tests/e2e/tools/instruction_rows.cpp" \
    "$top"/cmd/chipsheet/probe/*.cpp "$top/cmd/chipsheet/report/row_format.cpp" ||
    fail "building the native probe"

taskset -c 0 "$native" >"$work_dir/expected.txt" || fail "native probe exited with $?"
grep -q '^Flags: ' "$work_dir/expected.txt" || fail "native probe found no flags"

out=$work_dir/report.txt
run_chipsheet "$out" taskset -c 0
expect_equal "$status" 0 "exit status"
got=$(grep -a -E '^(Virtualization|Hypervisor|Flags):' "$out" || true)
expect_equal "$got" "$(cat "$work_dir/expected.txt")" "instruction-set rows"
# They are the last rows, in this order.
expect_equal "$(tail -n "$(wc -l <"$work_dir/expected.txt")" "$out")" "$got" "last rows"
