#!/usr/bin/env bash
# reg is only ever run from a full path of the search path: a reg.bat or reg.exe planted in the
# working directory never runs, and without reg on the path the registry rows are simply
# unknown. Either way the report is written and the exit status is 0.
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/registry.sh"

: "${CHIPSHEET_FIXTURE_TOOL:?}"
out=$work_dir/report.txt
marker=planted-tool-ran

plant_dir=$work_dir/planted
mkdir "$plant_dir"
# Either one, if run, leaves the marker and prints a value line for whatever it is asked.
plant() {
    rm -f "$plant_dir"/reg.*
    case $1 in
    reg.bat)
        printf '@echo off\r\necho ran> %s\r\necho     %%4    REG_SZ    planted\r\n' "$marker" \
            >"$plant_dir/reg.bat"
        ;;
    reg.exe) cp "$CHIPSHEET_FIXTURE_TOOL" "$plant_dir/reg.exe" ;;
    esac
}

for planted in reg.bat reg.exe; do
    plant "$planted"
    # The plant works: run by hand, it leaves the marker.
    (cd "$plant_dir" &&
        "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" cmd /c "$planted" query key /v name) \
        >/dev/null 2>&1 </dev/null || true
    [ -e "$plant_dir/$marker" ] || fail "the planted $planted leaves no marker when run"
    rm "$plant_dir/$marker"

    cd "$plant_dir"
    run_chipsheet "$out"
    expect_round_trip
    cd - >/dev/null
    expect_status 0 "$out.err" "exit status with $planted planted"
    [ ! -e "$plant_dir/$marker" ] || fail "the planted $planted was run"
    expect_registry_values_absent "$out"
    expect_row "$out" "Architecture" amd64
done

# Run from the system directory, the current directory's reg.exe is the very file the search
# path names, so it runs.
system32=$CHIPSHEET_WINEPREFIX/drive_c/windows/system32
vendor=$(cpu_value VendorIdentifier)
[ -n "$vendor" ] || fail "no VendorIdentifier in the live registry"
cd "$system32"
run_chipsheet "$out"
expect_round_trip
cd - >/dev/null
expect_row "$out" "Vendor ID" "$vendor"

# No reg on the search path, or no search path at all.
for path in 'C:\windows' ''; do
    run_chipsheet_with_path "$out" "$path"
    expect_round_trip
    expect_status 0 "$out.err" "exit status with path '$path'"
    expect_registry_values_absent "$out"
    expect_row "$out" "Architecture" amd64
done
# The same way of running, with reg on the path, reads the values.
run_chipsheet_with_path "$out" 'C:\windows\system32'
expect_round_trip
expect_row "$out" "Vendor ID" "$vendor"
