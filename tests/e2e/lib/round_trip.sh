# The round trip of a recorded machine: chipsheet-dump.exe run the way chipsheet.exe was last
# run, then chipsheet-replay on its dump, must print the same bytes with the same exit status.
# Sourced by common.sh; the environment names both programs: CHIPSHEET_DUMP_EXE and
# CHIPSHEET_REPLAY_EXE (a Windows build, run under Wine, or a native one). When
# CHIPSHEET_NATIVE_REPLAY names a native chipsheet-replay too, each dump is replayed on Linux
# as well.

# How chipsheet.exe was last run: its output file and status, the working directory, and
# either "plain" with the prefix words or "path=VALUE" for a run through cmd with that path.
last_out=
last_status=
last_dir=
last_mode=
last_prefix=()
round_trips=0

remember_run() {
    last_out=$1
    last_mode=$2
    shift 2
    last_status=$status
    last_dir=$PWD
    last_prefix=("$@")
}

# The Windows name of a file of this machine, through Wine's drive for the root directory.
windows_path() {
    local path
    path=$(realpath -m "$1")
    printf 'Z:%s' "${path//\//\\}"
}

run_replay() {
    local dump=$1 out=$2
    replay_status=0
    case $CHIPSHEET_REPLAY_EXE in
    *.exe)
        (cd "$(dirname "$dump")" &&
            "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" "$CHIPSHEET_REPLAY_EXE" \
                "$(basename "$dump")") >"$out" 2>"$out.err" </dev/null || replay_status=$?
        ;;
    *) "$CHIPSHEET_REPLAY_EXE" "$dump" >"$out" 2>"$out.err" </dev/null || replay_status=$? ;;
    esac
}

expect_round_trip() {
    : "${CHIPSHEET_DUMP_EXE:?}" "${CHIPSHEET_REPLAY_EXE:?}"
    [ -n "$last_out" ] || fail "expect_round_trip needs a run of chipsheet.exe first"
    round_trips=$((round_trips + 1))
    local dump=$work_dir/round-trip-$round_trips.dump replayed dump_status=0
    replayed=$dump.out
    local target
    target=$(windows_path "$dump")
    case $last_mode in
    plain)
        (cd "$last_dir" && "${last_prefix[@]}" "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" \
            "$CHIPSHEET_DUMP_EXE" "$target") >"$dump.log" 2>&1 </dev/null || dump_status=$?
        ;;
    path=*)
        (cd "$(dirname "$CHIPSHEET_DUMP_EXE")" &&
            "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" cmd /c \
                "set PATH=${last_mode#path=}&& $(basename "$CHIPSHEET_DUMP_EXE") $target") \
            >"$dump.log" 2>&1 </dev/null || dump_status=$?
        ;;
    esac
    [ "$dump_status" = 0 ] && [ -s "$dump" ] ||
        fail "chipsheet-dump.exe failed with status $dump_status: $(cat "$dump.log")"
    local replays=("$CHIPSHEET_REPLAY_EXE") replay
    [ -z "${CHIPSHEET_NATIVE_REPLAY:-}" ] || replays+=("$CHIPSHEET_NATIVE_REPLAY")
    for replay in "${replays[@]}"; do
        CHIPSHEET_REPLAY_EXE=$replay run_replay "$dump" "$replayed"
        [ "$replay_status" = "$last_status" ] ||
            fail "$replay $dump: exit status $replay_status, chipsheet.exe had $last_status: $(cat "$replayed.err")"
        cmp -s "$replayed" "$last_out" ||
            fail "$replay $dump differs from chipsheet.exe's report:
$(diff "$last_out" "$replayed" | head -n 20)"
    done
}
