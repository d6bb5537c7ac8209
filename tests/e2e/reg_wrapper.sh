#!/usr/bin/env bash
# A reg.cmd or reg.bat first on the search path is run by the system's command interpreter with
# its full path, so it is the very file that runs: a reg.exe planted in the working directory
# never runs, even though the interpreter would look for a bare "reg" there first. The quotes
# hold for folders with spaces, "&" and "^". A reg.vbs, or a batch file under a folder with "%"
# (which the interpreter would expand), runs nothing and leaves the registry rows unknown.
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/registry.sh"

: "${CHIPSHEET_FIXTURE_TOOL:?}"
out=$work_dir/report.txt
marker=planted-tool-ran
drive_c=$CHIPSHEET_WINEPREFIX/drive_c
wine_in_prefix cmd /c exit >/dev/null 2>&1 || true # creates the prefix when missing

# The planted program leaves the marker in the working directory when it runs.
plant_dir=$work_dir/planted
mkdir "$plant_dir"
cp "$CHIPSHEET_FIXTURE_TOOL" "$plant_dir/reg.exe"

# Each wrapper prints a value line with its own text for whatever value it is asked about.
#   wrapper DIR_UNDER_DRIVE_C FILE_NAME TEXT
wrapper() {
    local dir=$drive_c/chipsheet-test/$1
    mkdir -p "$dir"
    printf '@echo off\r\necho     %%4    REG_SZ    %s\r\n' "$3" >"$dir/$2"
}
trap 'rm -rf "$work_dir" "$drive_c/chipsheet-test"' EXIT

# Runs chipsheet.exe from the plant directory with the Windows folder first on its search path
# (Wine puts WINEPATH in front of the system's path) and no search of the current directory;
# DECOY is defined for the folder named after it.
run_with_first_on_path() {
    status=0
    (cd "$plant_dir" && WINEPATH="C:\\chipsheet-test\\$1" NoDefaultCurrentDirectoryInExePath=1 \
        DECOY=decoy \
        "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" "$CHIPSHEET_EXE") \
        >"$out" 2>"$out.err" </dev/null || status=$?
}

expect_wrapper_rows() {
    expect_equal "$(registry_rows "$out")" "$(
        row "Vendor ID" "$1"
        row "Model name" "$1"
        row "CPU family" unknown
        row "Model" unknown
        row "Stepping" unknown
        row "CPU max MHz" "$1"
    )" "registry rows with $2 first on the path"
}

wrapper cmd reg.cmd from-cmd
wrapper bat reg.bat from-bat
wrapper 'a b & c' reg.cmd from-spaced
wrapper 'x^y' reg.cmd from-caret
wrapper xy reg.cmd decoy # where the caret's folder would lead if the caret were an escape
for case in 'cmd|from-cmd' 'bat|from-bat' 'a b & c|from-spaced' 'x^y|from-caret'; do
    dir=${case%|*} text=${case#*|}
    run_with_first_on_path "$dir"
    expect_equal "$status" 0 "exit status with the wrapper in '$dir'"
    [ ! -e "$plant_dir/$marker" ] || fail "the planted reg.exe ran instead of the wrapper in '$dir'"
    expect_wrapper_rows "$text" "the wrapper in '$dir'"
done

# Nothing runs: a script that is no program, and a batch file under a folder with "%".
mkdir -p "$drive_c/chipsheet-test/vbs"
printf 'WScript.Echo "    VendorIdentifier    REG_SZ    from-vbs"\r\n' \
    >"$drive_c/chipsheet-test/vbs/reg.vbs"
wrapper 'p%DECOY%q' reg.cmd from-percent
wrapper pdecoyq reg.cmd decoy # where the folder would lead if %DECOY% were expanded
for dir in vbs 'p%DECOY%q'; do
    run_with_first_on_path "$dir"
    expect_equal "$status" 0 "exit status with the reg in '$dir'"
    [ ! -e "$plant_dir/$marker" ] || fail "the planted reg.exe ran with the reg in '$dir'"
    expect_registry_values_absent "$out"
    expect_row "$out" "Architecture" amd64
done
