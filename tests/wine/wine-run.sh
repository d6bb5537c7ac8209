#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of the build tree:
#   wine-run.sh PREFIX PROGRAM [ARGS...]
# The first caller creates the prefix; concurrent callers wait for it instead of racing.
#
# Every Windows process needs the page at 0x7ffe0000 (the shared user data). Debian's Wine has
# no preloader to reserve it before Linux places the process, and Linux puts the heap of Wine's
# loader (linked at 0x7d000000) anywhere in the gigabyte after it: about one process start in
# two thousand finds its heap over that page, logs "failed to map the shared user data" (which
# WINEDEBUG=-all hides) and exits 1 before the program runs. So Wine runs without address
# randomization, which the processes it starts inherit; where the system refuses that (a
# container without the right to change its personality), Wine runs as it is.
set -euo pipefail
prefix=$(realpath -m "$1")
shift
export WINEPREFIX=$prefix
export WINEDEBUG=-all
# No Mono or Gecko installer prompts: the program needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=(wine)
if setarch "$(uname -m)" -R true 2>/dev/null; then
    wine=(setarch "$(uname -m)" -R wine)
fi
if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$(dirname "$prefix")"
    exec 9>"$prefix.lock"
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
        "${wine[@]}" wineboot --init </dev/null >/dev/null 2>&1 || true
        # The programs' users run Windows 10 and later; Wine 8 would present Windows 7.
        "${wine[@]}" reg add 'HKCU\Software\Wine' /v Version /t REG_SZ /d win10 /f \
            </dev/null >/dev/null 2>&1 || true
    fi
    flock -u 9
    exec 9>&-
fi
exec "${wine[@]}" "$@"
