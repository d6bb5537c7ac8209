#!/usr/bin/env bash
# chipsheet-dump.exe killed while it writes its file leaves nothing behind: the system deletes
# the temporary file with the process. A stand-in reg first on the search path prints a long
# value, so that writing the dump takes long enough to be caught at it.
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/registry.sh"
source "$(dirname "$0")/lib/dump.sh"

: "${CHIPSHEET_FIXTURE_TOOL:?}"
stand_in=$CHIPSHEET_WINEPREFIX/drive_c/chipsheet-killed
mkdir -p "$stand_in"
cp "$CHIPSHEET_FIXTURE_TOOL" "$stand_in/reg.exe"
# What the killed program started may still be running: the test's end stops it with the
# test's server.
start_wine_server
at_exit 'rm -rf "$stand_in"'

target=$work_dir/target
mkdir "$target"

# Starts chipsheet-dump.exe on a value of BYTES and kills it once its temporary file has taken
# some of the dump. Sets $caught when it was caught writing; otherwise it had finished.
#   kill_while_writing BYTES
kill_while_writing() {
    local tmp= size=0 dumper
    (cd "$work_dir" && exec env "WINEPATH=C:\\chipsheet-killed" \
        CHIPSHEET_FIXTURE_AS_REG=long-value CHIPSHEET_FIXTURE_VALUE_BYTES="$1" \
        "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" "$CHIPSHEET_DUMP_EXE" \
        "$(windows_path "$target/machine.dump")") >"$dump_out" 2>"$dump_err" </dev/null &
    dumper=$!
    caught=false
    # The file is marked for deletion before its first byte is written: once it has some, the
    # kill tests the mark, not the moment before it.
    while kill -0 "$dumper" 2>/dev/null; do
        tmp=$(find "$target" -name '*.tmp' -size +0 | head -n 1)
        if [ -n "$tmp" ]; then
            kill -KILL "$dumper"
            caught=true
            break
        fi
        sleep 0.01
    done
    wait "$dumper" 2>/dev/null || true
}

# Doubles the value until a run is caught writing: how long writing takes depends on the host.
for bytes in 33554432 67108864 134217728 268435456; do
    kill_while_writing "$bytes"
    $caught && break
    rm -f "$target/machine.dump"
done
$caught || fail "chipsheet-dump.exe finished every run before it could be killed: $(cat "$dump_err")"

# The system lets go of the killed process's files on its own time.
for _ in $(seq 100); do
    [ -n "$(names_in "$target")" ] || break
    sleep 0.2
done
expect_equal "$(names_in "$target")" "" "files left by chipsheet-dump.exe killed while it wrote"
