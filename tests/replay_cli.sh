#!/usr/bin/env bash
# chipsheet-replay as a command: a bad dump or a missing call gets its "dump ..." line on
# standard error, nothing on standard output and status 2; --check prints one line per file
# and fails with status 1 when a case's expected report differs in one line.
#   replay_cli.sh MACHINES_DIR REPLAY_COMMAND...
set -euo pipefail
machines=$1
shift
work_dir=$(mktemp -d)
trap 'rm -rf "$work_dir"' EXIT
cp "$machines/handwritten-minimal.dump" "$work_dir/good.dump"
cd "$work_dir"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Runs the replay with the given arguments; sets $status, $out and $err.
replay() {
    status=0
    "$@" >out.txt 2>err.txt </dev/null || status=$?
    out=$(cat out.txt)
    err=$(tr -d '\r' <err.txt)
}

printf 'chipsheet-dump 1\nprocessors 4\nprocessors 5\nend\n' >bad.dump
printf 'chipsheet-dump 1\ntopology-call 1 0 2 122\ntopology-bytes 0000\nend\n' >short.dump
# A dump that lost its tail in a mail or a paste.
head -n -1 good.dump >cut.dump
for case in "bad.dump|dump line 3: a second 'processors' line" \
    "short.dump|dump: the program makes topology call 2, which the dump does not hold" \
    "cut.dump|dump: no 'end' line after line $(($(wc -l <good.dump) - 1)), so the dump was cut short" \
    "missing.dump|dump: cannot open missing.dump"; do
    replay "$@" "${case%%|*}"
    [ "$status" = 2 ] || fail "${case%%|*}: status $status, expected 2"
    [ -z "$out" ] || fail "${case%%|*}: standard output is not empty: $out"
    [ "$err" = "${case#*|}" ] || fail "${case%%|*}: standard error '$err', expected '${case#*|}'"
done

replay "$@"
[ "$status" = 2 ] && [ -n "$err" ] || fail "no arguments: status $status, no usage"

replay "$@" good.dump
[ "$status" = 0 ] || fail "good.dump: status $status"
[ "$out" = "$(sed -n 's/^report //p' good.dump)" ] || fail "good.dump: report differs: $out"

sed 's/^report Core(s):             2$/report Core(s):             3/' good.dump >changed.dump
cmp -s good.dump changed.dump && fail "the change to the expected report did not apply"
replay "$@" --check good.dump changed.dump
[ "$status" = 1 ] || fail "--check: status $status, expected 1"
expected='ok good.dump
FAIL changed.dump: report line 9: expected "Core(s):             3", got "Core(s):             2"'
[ "$(tr -d '\r' <out.txt)" = "$expected" ] || fail "--check printed '$out'"
