# The chipsheet commands that the module's tests under Wine run, as Linux programs that start
# the real chipsheet.exe in the suite's prefix; sourced after tests/e2e/lib/common.sh (and
# fake_sysfs.sh, for write_failing_program), not run.
#   write_wine_program DIR       writes DIR/bin/chipsheet, which runs chipsheet.exe, and
#                                DIR/report.txt, its report
#   write_failing_program DIR    writes DIR/failing/chipsheet, which runs it where the topology
#                                cannot be read (without cpu/online, Wine answers "Invalid
#                                function."); needs require_private_mounts first
write_wine_program() {
    local dir=$1
    mkdir -p "$dir/bin"
    cat >"$dir/bin/chipsheet" <<PROGRAM
#!/usr/bin/env bash
exec '$CHIPSHEET_WINE_RUN' '$CHIPSHEET_WINEPREFIX' '$CHIPSHEET_EXE' "\$@"
PROGRAM
    chmod +x "$dir/bin/chipsheet"
    status=0
    "$dir/bin/chipsheet" >"$dir/report.txt" 2>"$dir/report.err" </dev/null || status=$?
    expect_status 0 "$dir/report.err" "chipsheet.exe under Wine"
}

write_failing_program() {
    local dir=$1 tree=$1/sysfs lib=$fake_sysfs_lib
    mkdir -p "$dir/failing"

    write_topology "$tree" 1 2 1 1 1:Data:32:core
    rm "$tree/cpu/online"
    local processors
    processors=$(processors_of_fake_tree 2)
    # The fake tree needs a Wine server of its own, which in_fake_sysfs.sh stops before and after
    # the run; the suite's server is started again at once, for the runs that follow and for
    # the tests after this one.
    cat >"$dir/failing/chipsheet" <<PROGRAM
#!/usr/bin/env bash
status=0
taskset -c $processors unshare -m bash '$lib/in_fake_sysfs.sh' '$tree' \\
    '$CHIPSHEET_WINE_RUN' '$CHIPSHEET_WINEPREFIX' '$CHIPSHEET_EXE' || status=\$?
bash '$(realpath "$wine_server_script")' start '$CHIPSHEET_WINEPREFIX' >&2 || status=1
exit \$status
PROGRAM
    chmod +x "$dir/failing/chipsheet"
}
