#!/usr/bin/env bash
# Inside a private mount namespace: puts a fake processor tree over the real one and runs
# the command. Any Wine server is stopped before and after, so none outlives the fake tree.
#   in_fake_sysfs.sh ROOT COMMAND [ARGS...]
set -euo pipefail
source "$(dirname "$0")/fresh_wine_server.sh"
root=$1
shift
mount --make-rprivate /
mount --bind "$root/cpu" /sys/devices/system/cpu
mount --bind "$root/node" /sys/devices/system/node
status=0
run_with_fresh_wine_server "$@" || status=$?
exit "$status"
