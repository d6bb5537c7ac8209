#!/usr/bin/env bash
# Inside a private mount namespace: puts a fake processor tree over the real one and runs
# the command. Any Wine server is stopped before and after, so none outlives the fake tree.
#   in_fake_sysfs.sh ROOT COMMAND [ARGS...]
set -euo pipefail
root=$1
shift
mount --make-rprivate /
mount --bind "$root/cpu" /sys/devices/system/cpu
mount --bind "$root/node" /sys/devices/system/node
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
status=0
"$@" || status=$?
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
exit "$status"
