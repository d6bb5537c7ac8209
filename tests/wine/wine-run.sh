#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of the build tree:
#   wine-run.sh PREFIX PROGRAM [ARGS...]
# The first caller creates the prefix; concurrent callers wait for it instead of racing.
set -euo pipefail
prefix=$(realpath -m "$1")
shift
export WINEPREFIX=$prefix
export WINEDEBUG=-all
# No Mono or Gecko installer prompts: the program needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$(dirname "$prefix")"
    exec 9>"$prefix.lock"
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
        wine wineboot --init </dev/null >/dev/null 2>&1 || true
        # The programs' users run Windows 10 and later; Wine 8 would present Windows 7.
        wine reg add 'HKCU\Software\Wine' /v Version /t REG_SZ /d win10 /f \
            </dev/null >/dev/null 2>&1 || true
    fi
    flock -u 9
    exec 9>&-
fi
exec wine "$@"
