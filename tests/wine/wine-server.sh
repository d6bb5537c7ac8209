#!/usr/bin/env bash
# The Wine server that the suite keeps alive from its first test to its last:
#   wine-server.sh start PREFIX    stops any server of the prefix, then starts one that stays
#   wine-server.sh stop PREFIX     stops the prefix's server and waits until it is gone
#
# Debian's wineserver always runs with -p0: a server that is not kept alive starts to shut down
# as soon as its last program ends. It stops taking new programs, tells its services to end,
# kills whatever is left two seconds later and exits within four, and a program it kills ends
# with status 1 without a word. A server kept alive with -p never shuts down by itself, so the
# suite keeps one and no program of a test starts while a server is on its way out; a test that
# needs a server of its own stops it (stop, which waits until it is gone) and starts the
# suite's again when it ends.
#
# The first program of a server starts Wine's services, which inherit its handles and hold them
# for as long as the server lives: here that program has only /dev/null, so that no later test
# that reads a program's output through a pipe waits for a service to let go of it. The server
# itself gets /dev/null too, or a CTest fixture that started it would wait for its output.
set -euo pipefail
scripts=$(dirname "$0")/../../scripts
source "$scripts/lib/wine.sh"
action=$1
wine_environment "$2"
prefix=$WINEPREFIX
wine_run=$scripts/wine-run

stop() {
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
}

case $action in
start)
    # Creates the prefix when it is missing.
    "$wine_run" "$prefix" cmd /c exit </dev/null >/dev/null 2>&1 || true
    stop
    wineserver -p </dev/null >/dev/null 2>&1 || {
        echo "wine-server.sh: could not start a Wine server that stays, for $prefix" >&2
        exit 1
    }
    err=$(mktemp)
    status=0
    "$wine_run" "$prefix" cmd /c exit </dev/null >/dev/null 2>"$err" || status=$?
    said=$(cat "$err")
    rm -f "$err"
    if [ "$status" != 0 ]; then
        echo "wine-server.sh: the first program of the new Wine server ended with status" \
            "$status: $said" >&2
        exit 1
    fi
    ;;
stop)
    stop
    ;;
*)
    echo "usage: wine-server.sh start|stop PREFIX" >&2
    exit 2
    ;;
esac
