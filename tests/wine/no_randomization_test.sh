#!/usr/bin/env bash
# scripts/wine-run starts Wine without address randomization, so that no Windows process finds
# the heap of Wine's loader over the page it needs (scripts/lib/wine.sh says why). A stand-in
# wine first on the path reports the personality it was started with; a prefix that already
# exists keeps wine-run from creating one.
#   no_randomization_test.sh WINE_RUN
set -euo pipefail
wine_run=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! setarch "$(uname -m)" -R true 2>/dev/null; then
    echo "SKIP: this system refuses to turn address randomization off (setarch -R), so Wine" \
        "runs with it" >&2
    exit 77
fi

mkdir -p "$work/bin" "$work/prefix"
touch "$work/prefix/system.reg"
cat >"$work/bin/wine" <<'WINE'
#!/usr/bin/env bash
echo "$(cat /proc/self/personality) $*"
WINE
chmod +x "$work/bin/wine"

said=$(PATH=$work/bin:$PATH bash "$wine_run" "$work/prefix" program.exe an-argument)
personality=${said%% *}
# ADDR_NO_RANDOMIZE in <linux/personality.h>
if (((16#$personality & 16#0040000) == 0)); then
    echo "FAIL: Wine started with personality $personality, address randomization on" >&2
    exit 1
fi
if [ "${said#* }" != "program.exe an-argument" ]; then
    echo "FAIL: Wine was given '${said#* }', expected 'program.exe an-argument'" >&2
    exit 1
fi
echo "ok: Wine starts with personality $personality, address randomization off"
