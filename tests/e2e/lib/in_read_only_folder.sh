#!/usr/bin/env bash
# Inside a private mount namespace: makes FOLDER (one that Wine sees through its Z: drive)
# read-only for everyone, root included, by a read-only bind mount of itself, and runs the
# command. The Wine server opens the files for its clients, so one started outside would write
# there: any server is stopped before and after, and the command starts its own.
#   in_read_only_folder.sh FOLDER COMMAND [ARGS...]
set -euo pipefail
source "$(dirname "$0")/fresh_wine_server.sh"
folder=$1
shift
mount --make-rprivate /
mount --bind "$folder" "$folder"
mount -o remount,bind,ro "$folder"
status=0
run_with_fresh_wine_server "$@" || status=$?
exit "$status"
