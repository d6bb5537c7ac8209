#!/usr/bin/env bash
# Inside a private mount namespace: mounts a tmpfs of SIZE over DISK (a folder that Wine sees
# through its Z: drive), copies SEED's files onto it, runs the command, then copies what the
# disk holds to RESULT, since the disk goes with the namespace. The Wine server opens the files
# for its clients, so one started outside would not see the disk: any server is stopped before
# and after, and the command starts its own.
#   on_small_disk.sh SIZE DISK SEED RESULT COMMAND [ARGS...]
set -euo pipefail
source "$(dirname "$0")/fresh_wine_server.sh"
size=$1 disk=$2 seed=$3 result=$4
shift 4
mount --make-rprivate /
mount -t tmpfs -o "size=$size" chipsheet-small-disk "$disk"
cp -a "$seed/." "$disk/"
status=0
run_with_fresh_wine_server "$@" || status=$?
cp -a "$disk/." "$result/"
exit "$status"
