# Helpers shared by the end-to-end scripts; sourced, not run.
# The environment comes from CTest: CHIPSHEET_EXE, CHIPSHEET_WINEPREFIX, CHIPSHEET_WINE_RUN.
source "$(dirname "${BASH_SOURCE[0]}")/../../lib/test_script.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/lib/wine.sh"

: "${CHIPSHEET_EXE:?}" "${CHIPSHEET_WINEPREFIX:?}" "${CHIPSHEET_WINE_RUN:?}"
# What the scripts run here themselves (wineserver, in a mount namespace too) reaches the
# prefix's server as the programs started through CHIPSHEET_WINE_RUN do.
wine_environment "$CHIPSHEET_WINEPREFIX"

# The suite keeps one Wine server alive for all its tests (tests/wine/wine-server.sh). A test
# that needs a server of its own, or that changes what a server holds until it ends (the
# registry's HARDWARE key, the graphics driver, programs left running), calls own_wine_server;
# when it ends, whatever it left is stopped and the suite gets a new server. Cleanups that must
# run before that are registered with at_exit.
wine_server_owed=false
cleanups=()
wine_server_script=$(dirname "${BASH_SOURCE[0]}")/../../wine/wine-server.sh

own_wine_server() {
    wine_server_owed=true
    bash "$wine_server_script" stop "$CHIPSHEET_WINEPREFIX"
}

# A server of the test's own that stays alive until the test ends, started as the suite's is.
start_wine_server() {
    wine_server_owed=true
    bash "$wine_server_script" start "$CHIPSHEET_WINEPREFIX" || fail "no Wine server"
}

at_exit() {
    cleanups+=("$1")
}

finish_test() {
    local status=$? cleanup
    for cleanup in "${cleanups[@]}"; do
        eval "$cleanup" || true
    done
    if $wine_server_owed; then
        bash "$wine_server_script" start "$CHIPSHEET_WINEPREFIX" || status=1
    fi
    rm -rf "$work_dir"
    exit "$status"
}
trap finish_test EXIT

# Exit status 77 tells CTest the test was skipped.
skip() {
    echo "SKIP: $*" >&2
    exit 77
}

# The folder $disk, made for lib/on_small_disk.sh, once this host is seen to mount a tmpfs in a
# private mount namespace; skips the test where it cannot.
small_disk_folder() {
    disk=$work_dir/disk
    mkdir -p "$disk"
    [ "$(id -u)" = 0 ] || skip "mounting a small disk needs root"
    unshare -m mount -t tmpfs -o size=4k chipsheet-probe "$disk" 2>"$work_dir/probe.err" ||
        skip "no private mount namespace with a tmpfs here: $(head -n 1 "$work_dir/probe.err")"
}

# Runs chipsheet.exe with its output in a file (a pipe could be held open by Wine's
# services while a server is kept alive). Prefix words such as "taskset -c 0" go first.
#   run_chipsheet OUT_FILE [PREFIX_WORDS...]; sets $status
run_chipsheet() {
    local out=$1
    shift
    status=0
    "$@" "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" "$CHIPSHEET_EXE" >"$out" 2>"$out.err" \
        </dev/null || status=$?
    remember_run "$out" plain "$@"
}

# One report row exactly as the program writes it.
row() {
    printf '%-20s %s\n' "$1:" "$2"
}

# The row with the given label, or nothing.
row_of() {
    grep -a "^$2:" "$1" || true
}

expect_row() {
    local file=$1 label=$2 value=$3 got
    got=$(row_of "$file" "$label")
    [ "$got" = "$(row "$label" "$value")" ] ||
        fail "row '$label': expected '$(row "$label" "$value")', got '$got'"
}

expect_equal() {
    [ "$1" = "$2" ] || fail "$3: expected '$2', got '$1'"
}

source "$(dirname "${BASH_SOURCE[0]}")/round_trip.sh"
