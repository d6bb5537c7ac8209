# Helpers for the scripts that run chipsheet-dump.exe itself; sourced after common.sh.
: "${CHIPSHEET_DUMP_EXE:?}"

# Runs chipsheet-dump.exe from DIR with the arguments, under a UTF-8 locale so that names
# beyond ASCII reach it intact. Sets $status; the streams are in $dump_out and $dump_err.
#   run_dump DIR [ARGS...]
dump_out=$work_dir/dump.out
dump_err=$work_dir/dump.err
run_dump() {
    local dir=$1
    shift
    status=0
    (cd "$dir" && LC_ALL=C.UTF-8 "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" \
        "$CHIPSHEET_DUMP_EXE" "$@") >"$dump_out" 2>"$dump_err" </dev/null || status=$?
}

# The file's bytes, line ends included, against the expected text.
#   expect_bytes FILE EXPECTED WHAT
expect_bytes() {
    expect_equal "$(cat "$1" && printf x)" "${2}x" "$3"
}

# The names in a folder, one a line in byte order, hidden ones included.
names_in() {
    LC_ALL=C ls -A "$1"
}

# Runs chipsheet-dump.exe without arguments as Explorer starts it, alone on a console of its
# own: Wine gives one to a program started from a pseudo-terminal, which script(1) provides.
# Once the window asks for Enter, checks that the program still waits, then presses Enter.
# Prefix words (a small disk's, say) go before the run, which starts in DIR. Sets $status; what
# the terminal received, without carriage returns and cursor sequences, is in terminal_text.
#   double_click DIR [PREFIX_WORDS...]
terminal=$work_dir/terminal.txt
double_click() {
    local dir=$1 keys=$work_dir/keys running
    shift
    command -v script >/dev/null || skip "script(1) is not installed"
    rm -f "$keys"
    mkfifo "$keys"
    "$@" bash -c 'cd "$1" && shift && exec "$@"' click "$dir" env LC_ALL=C.UTF-8 timeout 120 \
        script -qec "'$CHIPSHEET_WINE_RUN' '$CHIPSHEET_WINEPREFIX' '$CHIPSHEET_DUMP_EXE'" \
        /dev/null <"$keys" >"$terminal" 2>&1 &
    running=$!
    exec 3>"$keys"
    for _ in $(seq 120); do
        terminal_text | grep -q '^Press Enter' && break
        kill -0 "$running" 2>/dev/null || break
        sleep 0.5
    done
    # Still there a second after asking: it waits rather than closing the window.
    sleep 1
    kill -0 "$running" 2>/dev/null || fail "ended before Enter: $(terminal_text)"
    printf '\r' >&3
    exec 3>&-
    status=0
    wait "$running" || status=$?
}

terminal_text() {
    sed -e $'s/\x1b\\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g' "$terminal"
}
