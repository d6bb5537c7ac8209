# Helpers for the scripts that change the processor description in the registry or the
# environment that reg is searched in; sourced after common.sh.

cpu_key='HKLM\HARDWARE\DESCRIPTION\System\CentralProcessor\0'

# A Wine program in the test prefix, run from the scratch directory so that nothing planted
# elsewhere can be picked up by Wine itself.
wine_in_prefix() {
    (cd "$work_dir" && "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" "$@") </dev/null
}

# The Wine server rebuilds HKLM\HARDWARE whenever it starts, so one server must stay alive from
# the first change to the last run; the server the suite gets when the test ends has the
# machine's values again.
keep_wine_server() {
    start_wine_server
}

#   set_cpu_value NAME TYPE DATA
set_cpu_value() {
    local status=0
    wine_in_prefix reg add "$cpu_key" /v "$1" /t "$2" /d "$3" /f >"$work_dir/reg.log" 2>&1 ||
        status=$?
    [ "$status" = 0 ] || fail "reg add $1: exit status $status: $(cat "$work_dir/reg.log")"
}

delete_cpu_value() {
    wine_in_prefix reg delete "$cpu_key" /v "$1" /f >"$work_dir/reg.log" 2>&1 ||
        fail "reg delete $1: $(cat "$work_dir/reg.log")"
}

# The data of a value as the live registry holds it, fields joined by single spaces.
cpu_value() {
    wine_in_prefix reg query "$cpu_key" /v "$1" >"$work_dir/reg.log" 2>&1 || true
    awk -v name="$1" '$1 == name && NF >= 3 { $1 = ""; $2 = ""; sub(/^  /, ""); print; exit }' \
        "$work_dir/reg.log" | tr -d '\r'
}

# Runs chipsheet.exe through cmd with its search path set to the given value (an empty value
# removes the variable), from the program's own directory.
#   run_chipsheet_with_path OUT_FILE PATH_VALUE; sets $status
run_chipsheet_with_path() {
    local out=$1 exe_dir exe_name
    exe_dir=$(dirname "$CHIPSHEET_EXE")
    exe_name=$(basename "$CHIPSHEET_EXE")
    status=0
    (cd "$exe_dir" &&
        "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" cmd /c "set PATH=$2&& $exe_name") \
        >"$out" 2>"$out.err" </dev/null || status=$?
    remember_run "$out" "path=$2"
}

# The four registry rows and, when present, the clock row, as the report shows them.
registry_rows() {
    grep -a -E '^(Vendor ID|Model name|CPU family|Model|Stepping|CPU max MHz):' "$1" || true
}

# What the report shows when no registry value could be read.
expect_registry_values_absent() {
    local expected
    expected=$(
        row "Vendor ID" unknown
        row "Model name" unknown
        row "CPU family" unknown
        row "Model" unknown
        row "Stepping" unknown
    )
    expect_equal "$(registry_rows "$1")" "$expected" "registry rows of $1"
}
