#!/usr/bin/env bash
# The real program's report: rows 1 to 12 in order, every value at column 22, exit status 0,
# and nothing but rows.
source "$(dirname "$0")/lib/common.sh"

out=$work_dir/report.txt
run_chipsheet "$out"
expect_round_trip
expect_status 0 "$out.err" "exit status"

labels=$(cut -c1-20 "$out" | sed 's/:  *$//; s/:$//' | head -n 12 | paste -sd '|')
expect_equal "$labels" \
    "Architecture|CPU(s)|Vendor ID|Model name|CPU family|Model|Stepping|Socket(s)|Core(s)|Core(s) per socket|Thread(s) per core|NUMA node(s)" \
    "first twelve labels"

expect_row "$out" "Architecture" "amd64"
# Every line is a label with its colon padded to 20 characters, one space, then a value.
while IFS= read -r line; do
    [[ "${line:0:20}" =~ ^[^\ :][^:]*:\ *$ ]] || fail "label field malformed: '$line'"
    [ "${line:20:1}" = " " ] && [ "${line:21:1}" != " " ] || fail "value not at column 22: '$line'"
done <"$out"
if grep -q $'\r' "$out"; then
    fail "carriage return in output"
fi
