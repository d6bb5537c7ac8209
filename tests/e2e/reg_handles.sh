#!/usr/bin/env bash
# reg, and whatever it starts, gets only its own three standard handles from chipsheet.exe and
# chipsheet-dump.exe. A stand-in reg first on the search path shows it two ways:
# - one writes through every handle to a file that it holds besides its standard handles, with
#   the program's output redirected to a file: the output must hold none of it;
# - one leaves a long-lived grandchild that inherits everything it holds but its own standard
#   handles (so that it does not hold reg's pipes, for which the program would rightly wait),
#   with the program's output on a pipe: the pipe must end when the program does, not when the
#   grandchild does.
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/registry.sh"
source "$(dirname "$0")/lib/dump.sh"

: "${CHIPSHEET_FIXTURE_TOOL:?}"
drive_c=$CHIPSHEET_WINEPREFIX/drive_c
stand_in=$drive_c/chipsheet-handles
mkdir -p "$stand_in"
cp "$CHIPSHEET_FIXTURE_TOOL" "$stand_in/reg.exe"
# The test's server stops the grandchildren that the stand-in leaves when the test ends; its
# services were started with no pipe of the test's to hold.
keep_wine_server
at_exit 'rm -rf "$stand_in"'

# Runs PROGRAM with the stand-in reg first on the search path, doing what MODE says, from the
# scratch directory.
#   with_stand_in MODE PROGRAM [ARGS...]
with_stand_in() {
    local mode=$1
    shift
    (cd "$work_dir" && env "WINEPATH=C:\\chipsheet-handles" CHIPSHEET_FIXTURE_AS_REG="$mode" \
        "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" "$@")
}

dump=$work_dir/machine.dump
programs=("$CHIPSHEET_EXE" "$CHIPSHEET_DUMP_EXE $(windows_path "$dump")")

# Redirected to a file, the program's output is a handle that the shell made inheritable. The
# stand-in prints how many files it wrote to before its value line: the report shows that it
# ran, and the dump records that count.
out=$work_dir/out.txt
for program in "${programs[@]}"; do
    read -r -a command <<<"$program"
    status=0
    with_stand_in write-inherited "${command[@]}" >"$out" 2>"$out.err" </dev/null || status=$?
    expect_status 0 "$out.err" "exit status of ${command[0]##*/} with the stand-in"
    if grep -a -q 'written by a child' "$out" "$out.err"; then
        fail "the stand-in reg wrote into the output of ${command[0]##*/}: $(cat "$out")"
    fi
    [ "${command[0]}" != "$CHIPSHEET_EXE" ] || expect_row "$out" "Vendor ID" planted
done
grep -a -q '^reg-stdout VendorIdentifier 0\\x0d\\x0a$' "$dump" ||
    fail "the dump does not show a stand-in that held no file: $(grep -a '^reg' "$dump")"

# On a pipe, whose end the reader waits for.
pipe=$work_dir/out.pipe
mkfifo "$pipe"
for program in "${programs[@]}"; do
    read -r -a command <<<"$program"
    rm -f "$work_dir/lingering" "$work_dir/lingered"
    cat "$pipe" >"$out" &
    reader=$!
    status=0
    with_stand_in leave-grandchild "${command[@]}" >"$pipe" 2>"$out.err" </dev/null || status=$?
    expect_status 0 "$out.err" "exit status of ${command[0]##*/} with a grandchild left running"
    # The program has ended: the pipe ends at once unless something else holds it. The
    # grandchild lives a minute; half of that tells one case from the other on any machine.
    for _ in $(seq 60); do
        kill -0 "$reader" 2>/dev/null || break
        sleep 0.5
    done
    if kill -0 "$reader" 2>/dev/null; then
        kill "$reader"
        fail "the output of ${command[0]##*/} stayed open after it ended, held by what reg left"
    fi
    # The grandchild starts on its own time; it must have started, and not yet ended.
    for _ in $(seq 60); do
        [ ! -e "$work_dir/lingering" ] || break
        sleep 0.5
    done
    [ -e "$work_dir/lingering" ] || fail "reg left no grandchild running: the run shows nothing"
    [ ! -e "$work_dir/lingered" ] ||
        fail "the grandchild ended before the pipe did: the run shows nothing"
    [ "${command[0]}" != "$CHIPSHEET_EXE" ] || expect_row "$out" "Vendor ID" planted
done
