#!/usr/bin/env bash
# cross_check.exe on the real report of chipsheet.exe under Wine: that report passes with every
# row checked, and so does one written after the registry's model name gained runs of white
# space. Each row of the report changed or removed, each row that the sources rule out added, a
# row twice and two rows swapped fail with exit status 1, naming exactly that row; a text that is
# no report gives 2; rows whose registry values are of a type the check does not read are named
# as unchecked, with exit status 3 and the type named, whatever the report says of them.
# The cases are made from whatever this machine's report holds, so they pass on any machine.
source "$(dirname "$0")/../e2e/lib/common.sh"
source "$(dirname "$0")/../e2e/lib/registry.sh"
: "${CROSS_CHECK_EXE:?}"

keep_wine_server

report=$work_dir/report.txt
run_chipsheet "$report"
expect_round_trip
expect_status 0 "$report.err" "exit status of chipsheet.exe"

#   run_check REPORT_FILE; sets $check_status, the output in $check_out
check_out=$work_dir/check.txt
run_check() {
    check_status=0
    wine_in_prefix "$CROSS_CHECK_EXE" "$(windows_path "$1")" >"$check_out" 2>"$check_out.err" ||
        check_status=$?
}

summary() {
    tail -n 1 "$check_out"
}

# Exit status 1 and, as the last line, exactly this row named as the one that differs.
expect_only_row_differs() {
    local what=$1 row=$2
    run_check "$work_dir/case.txt"
    [ "$check_status" = 1 ] ||
        fail "$what: exit status $check_status, expected 1; output:"$'\n'"$(cat "$check_out")"
    [[ "$(summary)" == *"; rows that differ: $row; every row checked" ]] ||
        fail "$what: expected only '$row' to differ; summary: $(summary)"
}

# The real report passes, and every row of it is compared with a source that agrees.
run_check "$report"
[ "$check_status" = 0 ] || fail "the real report: exit status $check_status; output:"$'\n'"$(cat "$check_out")"
[[ "$(summary)" == *"; no row differs; every row checked" ]] ||
    fail "the real report: summary $(summary)"
labels=()
while IFS= read -r line; do
    label=${line%%:*}
    labels+=("$label")
    grep -q -F -- "$label: \"" "$check_out" ||
        fail "row '$label' was compared with no source:"$'\n'"$(cat "$check_out")"
done <"$report"
cp "$check_out" "$work_dir/real-check.txt"

# Each row changed, then removed.
for ((i = 1; i <= ${#labels[@]}; i++)); do
    label=${labels[i - 1]}
    awk -v n="$i" 'NR == n { $0 = $0 "0" } { print }' "$report" >"$work_dir/case.txt"
    expect_only_row_differs "row '$label' changed" "$label"
    awk -v n="$i" 'NR != n' "$report" >"$work_dir/case.txt"
    expect_only_row_differs "row '$label' removed" "$label"
done

# Rows the sources rule out, each where the report would have it: before the first row that
# comes after it.
#   add_row LABEL VALUE LATER_LABEL...
add_row() {
    local label=$1 value=$2
    shift 2
    local later
    later=$(printf '%s\n' "$@" | paste -sd '|')
    awk -v row="$(row "$label" "$value")" -v later="^($later):" '
        !done && $0 ~ later { print row; done = 1 }
        { print }
        END { if (!done) print row }' "$report" >"$work_dir/case.txt"
    expect_only_row_differs "row '$label' added" "$label"
}
has_row() {
    [ -n "$(row_of "$report" "$1")" ]
}
after_caches=(Virtualization Hypervisor Flags)
has_row "CPU max MHz" || add_row "CPU max MHz" 1234 'L[0-9]+[di]? cache' "${after_caches[@]}"
add_row "L9 cache" "1.0 MiB" "${after_caches[@]}"
has_row "L1d cache" || add_row "L1d cache" "32.0 KiB" 'L[2-9][di]? cache' "${after_caches[@]}"
has_row Virtualization || add_row Virtualization VT-x Hypervisor Flags
has_row Hypervisor || add_row Hypervisor present Flags
has_row Flags || add_row Flags fpu
add_row "Frequency boost" enabled

# A row twice, and two rows swapped: the second of them stands out of order.
awk 'NR == 5 { print } { print }' "$report" >"$work_dir/case.txt"
expect_only_row_differs "row '${labels[4]}' twice" "${labels[4]}"
awk 'NR == 6 { held = $0; next } { print } NR == 7 { print held }' "$report" >"$work_dir/case.txt"
expect_only_row_differs "rows 6 and 7 swapped" "${labels[5]}"

# Texts that are no report.
: >"$work_dir/case.txt"
run_check "$work_dir/case.txt"
expect_equal "$check_status" 2 "exit status on an empty file"
printf 'failed to collect CPU info: The parameter is incorrect.\n' >"$work_dir/case.txt"
run_check "$work_dir/case.txt"
expect_equal "$check_status" 2 "exit status on chipsheet's failure line"
grep -q "is not a report: it is chipsheet's failure line" "$check_out" ||
    fail "failure line: $(cat "$check_out")"
head -c -1 "$report" >"$work_dir/case.txt"
run_check "$work_dir/case.txt"
expect_equal "$check_status" 2 "exit status on a report cut short"
run_check "$work_dir/missing.txt"
expect_equal "$check_status" 2 "exit status on a missing file"

# The registry's model name with runs of white space, as AMD's carry: the report collapses
# them, and so does the check, which reads the value through the registry API, not through reg.
# The report of before no longer matches it.
set_cpu_value ProcessorNameString REG_SZ "  Made-up   Processor	Name   "
run_chipsheet "$work_dir/spaced.txt"
expect_row "$work_dir/spaced.txt" "Model name" "Made-up Processor Name"
run_check "$work_dir/spaced.txt"
expect_equal "$check_status" 0 "exit status on the report of a spaced model name"
cp "$report" "$work_dir/case.txt"
expect_only_row_differs "the report of before the change" "Model name"

# The model name and the clock of types the check does not read: neither row can be checked,
# whether the report has them, made up, or not, and the run says so.
#   expect_unchecked WHAT
expect_unchecked() {
    run_check "$work_dir/case.txt"
    [ "$check_status" = 3 ] ||
        fail "$1: exit status $check_status, expected 3; output:"$'\n'"$(cat "$check_out")"
    [[ "$(summary)" == *"; no row differs; rows unchecked: Model name, CPU max MHz" ]] ||
        fail "$1: summary $(summary)"
    grep -q -F "CPU max MHz: unchecked, no source that answered agrees: registry ~MHz: skipped \
(~MHz is REG_SZ, not REG_DWORD)" "$check_out" ||
        fail "$1: no type named for CPU max MHz:"$'\n'"$(cat "$check_out")"
    grep -q -F "Model name: unchecked, no source that answered agrees: registry \
ProcessorNameString: skipped (ProcessorNameString is REG_MULTI_SZ, not REG_SZ)" "$check_out" ||
        fail "$1: no type named for Model name:"$'\n'"$(cat "$check_out")"
}
set_cpu_value ProcessorNameString REG_MULTI_SZ "Intel(R) Xeon(R) Platinum 9999"
set_cpu_value "~MHz" REG_SZ 9999
run_chipsheet "$work_dir/case.txt"
expect_unchecked "the report of those values"
grep -a -v -E '^(Model name|CPU max MHz):' "$report" >"$work_dir/without.txt"
cp "$work_dir/without.txt" "$work_dir/case.txt"
expect_unchecked "a report without those rows"
awk -v name="$(row "Model name" "Intel(R) Xeon(R) Platinum 9999")" \
    -v mhz="$(row "CPU max MHz" 9999)" '
    !mhz_done && /^(L[0-9]+[di]? cache|Virtualization|Hypervisor|Flags):/ { print mhz; mhz_done = 1 }
    { print }
    /^Vendor ID:/ { print name }
    END { if (!mhz_done) print mhz }' "$work_dir/without.txt" >"$work_dir/case.txt"
expect_unchecked "a report with those rows made up"

echo "the check's lines on the real report:"
cat "$work_dir/real-check.txt"
