# Helpers for the scripts that start a program as Explorer does, through the stand-in shell
# (tests/fixtures/stand_in_shell_win.cpp), and as a terminal or a pipe does; sourced after
# common.sh.
: "${CHIPSHEET_STAND_IN_SHELL:?}"

drivers_key='HKCU\Software\Wine\Drivers'

# Without a display Wine makes no window and no console with a screen to read, unless its
# "null" graphics driver is chosen. The choice is the prefix's and is read when a Wine server's
# desktop starts, so the test gets a server of its own after the change, and the prefix gets its
# old setting back when the script ends.
use_null_graphics_driver() {
    (cd "$work_dir" && "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" reg add "$drivers_key" \
        /v Graphics /d null /f) </dev/null >"$work_dir/drivers.log" 2>&1 ||
        fail "cannot choose Wine's null graphics driver: $(cat "$work_dir/drivers.log")"
    start_wine_server
    at_exit restore_graphics_driver
}

restore_graphics_driver() {
    own_wine_server
    (cd "$work_dir" && "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" reg delete "$drivers_key" \
        /v Graphics /f) </dev/null >/dev/null 2>&1 || true
    own_wine_server
}

# Starts the program from DIR through the stand-in shell, with the stand-in's options before
# it; words before a "--" go before the run (a small disk's, say). Sets $status, the stand-in's
# own; what the console showed is in shown_screen, what became of the program in shell_verdict.
#   from_shell DIR [PREFIX_WORDS... --] [OPTIONS...] PROGRAM [ARGS...]
shell_out=$work_dir/shell.out
from_shell() {
    local dir=$1 prefix=()
    shift
    if [[ " $* " == *" -- "* ]]; then
        while [ "$1" != -- ]; do
            prefix+=("$1")
            shift
        done
        shift
    fi
    status=0
    "${prefix[@]}" bash -c 'cd "$1" && shift && exec "$@"' shell "$dir" \
        "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" "$CHIPSHEET_STAND_IN_SHELL" "$@" \
        >"$shell_out" 2>"$shell_out.err" </dev/null || status=$?
    [ "$status" = 0 ] || fail "the stand-in shell failed ($status): $(cat "$shell_out.err")"
}

shown_screen() {
    grep -v '^stand-in shell: ' "$shell_out" || true
}

# "waited for Enter" or "ended without waiting", then "exit status N", on one line.
shell_verdict() {
    sed -n 's/^stand-in shell: //p' "$shell_out" | paste -sd ',' | sed 's/,/, /'
}

# Input that stays open and never brings a line: a FIFO opened for reading and writing.
open_input=$work_dir/open-input
mkfifo "$open_input"

# Runs the Windows program with the arguments on a pseudo-terminal (script), where Wine gives it
# a console of its own with no Windows parent, with input that stays open: a program that
# waited for Enter would be stopped by the time-out, and $status would say 124. The terminal is
# wide enough that no row wraps; what it received, without carriage returns and cursor
# sequences, is in terminal_text.
#   on_terminal DIR PROGRAM [ARGS...]
terminal=$work_dir/terminal.txt
on_terminal() {
    local dir=$1 words="" word
    shift
    command -v script >/dev/null || skip "script(1) is not installed"
    for word in "$@"; do
        words+=" '$word'"
    done
    status=0
    (cd "$dir" && LC_ALL=C.UTF-8 timeout 60 script -qec \
        "stty cols 4000; '$CHIPSHEET_WINE_RUN' '$CHIPSHEET_WINEPREFIX'$words" /dev/null) <>"$open_input" \
        >"$terminal" 2>&1 || status=$?
}

terminal_text() {
    sed -e $'s/\x1b\\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g' "$terminal"
}

# Runs the Windows program with its output into a pipe and input that stays open, as on_terminal
# does; what came through the pipe is in $piped.
#   through_pipe DIR PROGRAM [ARGS...]
piped=$work_dir/piped.txt
through_pipe() {
    local dir=$1
    shift
    status=0
    (cd "$dir" && timeout 60 "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" "$@" |
        cat >"$piped") <>"$open_input" 2>"$piped.err" || status=$?
}
