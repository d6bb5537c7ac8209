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
