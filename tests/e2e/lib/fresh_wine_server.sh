# Sourced by the scripts that change, in a private mount namespace, what a Wine server sees (the
# processor tree, the disk, a folder's permissions). The server opens the files and reads the
# processor tree for its clients, so one started before the change would serve the command from
# the old view, and one that outlived it would serve the next test from the changed one.

# Runs the command with no Wine server from before it and none left after it; returns the
# command's status.
#   run_with_fresh_wine_server COMMAND [ARGS...]
run_with_fresh_wine_server() {
    local status=0
    stop_any_wine_server
    "$@" || status=$?
    stop_any_wine_server
    return "$status"
}

stop_any_wine_server() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}
