#!/usr/bin/env bash
# The command lines that the README gives security teams for the reg runs of a report are, byte
# for byte and in their order, those that chipsheet.exe and chipsheet-dump.exe start reg with:
# endpoint protection is told to expect exactly these. A stand-in reg first on the search path
# writes down the command line it was started with.
source "$(dirname "$0")/lib/common.sh"

: "${CHIPSHEET_FIXTURE_TOOL:?}" "${CHIPSHEET_DUMP_EXE:?}"
readme=$(dirname "$0")/../../README.md
stand_in=$CHIPSHEET_WINEPREFIX/drive_c/chipsheet-command-lines
mkdir -p "$stand_in"
cp "$CHIPSHEET_FIXTURE_TOOL" "$stand_in/reg.exe"
at_exit 'rm -rf "$stand_in"'

# The README's command lines, one for each value it names, in its order.
expected=$(/usr/bin/python3 - "$readme" 2>&1 <<'PYTHON'
import re
import sys

text = open(sys.argv[1], encoding="utf-8").read()
section = re.search(r"^## For security teams\n(.*?)^## ", text, re.DOTALL | re.MULTILINE)
words = " ".join(section.group(1).split()) if section else ""
found = re.search(r"`(reg query [^`]*) /v NAME`, NAME being (.*?) in turn", words)
if not found:
    sys.exit("the README's \"For security teams\" gives no command line "
             "`reg query ... /v NAME`, NAME being `A`, `B`, ... in turn")
for name in re.findall(r"`([^`]+)`", found.group(2)):
    print(f"{found.group(1)} /v {name}")
PYTHON
) || fail "$expected"
[ "$(wc -l <<<"$expected")" = 4 ] || fail "the README gives other than four command lines: $expected"

for program in "$CHIPSHEET_EXE" "$CHIPSHEET_DUMP_EXE"; do
    rm -f "$work_dir/command-lines"
    arguments=()
    [ "$program" = "$CHIPSHEET_EXE" ] || arguments=(machine.dump)
    status=0
    (cd "$work_dir" && env "WINEPATH=C:\\chipsheet-command-lines" CHIPSHEET_FIXTURE_AS_REG=command-line \
        "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" "$program" "${arguments[@]}") \
        >"$work_dir/out.txt" 2>"$work_dir/out.err" </dev/null || status=$?
    expect_status 0 "$work_dir/out.err" "${program##*/} with the stand-in reg"
    [ -f "$work_dir/command-lines" ] || fail "${program##*/} did not run the stand-in reg"
    expect_equal "$(cat "$work_dir/command-lines")" "$expected" \
        "the command lines ${program##*/} started reg with"
done
echo "ok: both programs start reg with the README's four command lines, in its order"
