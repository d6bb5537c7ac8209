#!/usr/bin/env bash
# A reg.cmd or reg.bat first on the search path is run by the system's command interpreter with
# its full path, so it is the very file that runs: a reg.exe planted in the working directory
# never runs, even though the interpreter would look for a bare "reg" there first. The quotes
# hold for folders with spaces, "&" and "^". A reg.vbs, or a batch file under a folder with "%"
# (which the interpreter would expand), runs nothing and leaves the registry rows unknown.
# A wrapper that runs the system's reg.exe gives the registry's values whether or not the program
# has a console; without one, the interpreter must share a console with reg.exe for reg.exe to
# write to the interpreter's pipes. Every run is followed by the round trip of chipsheet-dump.exe.
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/registry.sh"

: "${CHIPSHEET_FIXTURE_TOOL:?}"
out=$work_dir/report.txt
marker=planted-tool-ran
drive_c=$CHIPSHEET_WINEPREFIX/drive_c
keep_wine_server # the values the wrapper of the system's reg.exe reads are set here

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
at_exit 'rm -rf "$drive_c/chipsheet-test"'
cd "$plant_dir"

# Runs a command with the Windows folder first on the search path (Wine puts WINEPATH in front
# of the system's path), no search of the current directory, and DECOY defined for the folder
# named after it.
#   first_on_path DIR_UNDER_C_CHIPSHEET_TEST COMMAND...
first_on_path() {
    local dir=$1
    shift
    env "WINEPATH=C:\\chipsheet-test\\$dir" NoDefaultCurrentDirectoryInExePath=1 DECOY=decoy "$@"
}

# Runs chipsheet.exe that way, without a console, from the plant directory.
run_with_first_on_path() {
    run_chipsheet "$out" first_on_path "$1"
}

# After a run of either program: the planted program never ran.
expect_not_planted() {
    [ ! -e "$plant_dir/$marker" ] || fail "the planted reg.exe ran $1"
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
    expect_status 0 "$out.err" "exit status with the wrapper in '$dir'"
    expect_not_planted "instead of the wrapper in '$dir'"
    expect_wrapper_rows "$text" "the wrapper in '$dir'"
    expect_round_trip
    expect_not_planted "instead of the wrapper in '$dir' for chipsheet-dump.exe"
done

# Nothing runs: a script that is no program, and a batch file under a folder with "%".
mkdir -p "$drive_c/chipsheet-test/vbs"
printf 'WScript.Echo "    VendorIdentifier    REG_SZ    from-vbs"\r\n' \
    >"$drive_c/chipsheet-test/vbs/reg.vbs"
wrapper 'p%DECOY%q' reg.cmd from-percent
wrapper pdecoyq reg.cmd decoy # where the folder would lead if %DECOY% were expanded
for dir in vbs 'p%DECOY%q'; do
    run_with_first_on_path "$dir"
    expect_status 0 "$out.err" "exit status with the reg in '$dir'"
    expect_not_planted "with the reg in '$dir'"
    expect_registry_values_absent "$out"
    expect_row "$out" "Architecture" amd64
    expect_round_trip
    expect_not_planted "with the reg in '$dir' for chipsheet-dump.exe"
done

# A wrapper that runs the system's reg.exe, which the interpreter starts as a program of its own.
system_reg_rows=$(
    row "Vendor ID" WrapperVendor
    row "Model name" "Wrapper Test CPU"
    row "CPU family" 25
    row "Model" 33
    row "Stepping" 2
    row "CPU max MHz" 3700
)
set_cpu_value VendorIdentifier REG_SZ WrapperVendor
set_cpu_value ProcessorNameString REG_SZ "Wrapper Test CPU"
set_cpu_value Identifier REG_SZ "AMD64 Family 25 Model 33 Stepping 2"
set_cpu_value "~MHz" REG_DWORD 3700
mkdir -p "$drive_c/chipsheet-test/system-reg"
printf '@C:\\windows\\system32\\reg.exe %%*\r\n' >"$drive_c/chipsheet-test/system-reg/reg.cmd"

# Without a console (standard input the null device, output a file, no terminal): chipsheet.exe,
# then chipsheet-dump.exe run the same way, whose replay must print the same report.
run_with_first_on_path system-reg
expect_status 0 "$out.err" "exit status with the system's reg behind a wrapper, without a console"
expect_equal "$(registry_rows "$out")" "$system_reg_rows" \
    "registry rows with the system's reg behind a wrapper, without a console"
expect_round_trip
expect_not_planted "with the system's reg behind a wrapper"

# With a console: both programs on a pseudo-terminal (script(1)), from the plant directory.
command -v script >/dev/null ||
    skip "script(1) is not installed: the wrapper of the system's reg ran without a console only"

# Runs a shell command on a pseudo-terminal with the wrapper first on the path; terminal.txt gets
# what the terminal received, without carriage returns and cursor sequences.
run_on_terminal() {
    status=0
    first_on_path system-reg script -qec "$1" /dev/null </dev/null >"$work_dir/terminal.raw" 2>&1 ||
        status=$?
    sed -e $'s/\x1b\\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g' "$work_dir/terminal.raw" \
        >"$work_dir/terminal.txt"
}
run_on_terminal "'$CHIPSHEET_WINE_RUN' '$CHIPSHEET_WINEPREFIX' '$CHIPSHEET_EXE'"
expect_status 0 "$work_dir/terminal.txt" "exit status on a terminal"
expect_equal "$(registry_rows "$work_dir/terminal.txt")" "$system_reg_rows" \
    "registry rows with the system's reg behind a wrapper, on a terminal"

dump=$work_dir/terminal.dump
run_on_terminal "'$CHIPSHEET_WINE_RUN' '$CHIPSHEET_WINEPREFIX' '$CHIPSHEET_DUMP_EXE' \
'$(windows_path "$dump")'"
expect_status 0 "$work_dir/terminal.txt" "chipsheet-dump.exe on a terminal"
[ -s "$dump" ] || fail "chipsheet-dump.exe on a terminal wrote no dump: $(cat "$work_dir/terminal.txt")"
run_replay "$dump" "$work_dir/replayed.txt"
expect_equal "$replay_status" 0 "exit status of the replay of the dump made on a terminal"
expect_equal "$(registry_rows "$work_dir/replayed.txt")" "$system_reg_rows" \
    "registry rows of the dump made on a terminal with the system's reg behind a wrapper"
expect_not_planted "on a terminal"
