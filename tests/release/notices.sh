#!/usr/bin/env bash
# The notices check of the release on this build's link maps: it passes with the notices as
# committed, and fails, naming the archive, as soon as any archive the programs take code from
# is dropped from its "Archives:" line.
#   notices.sh NOTICES MAP...
set -euo pipefail
notices=$1
shift
check=$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-notices
work_dir=$(mktemp -d)
trap 'rm -rf "$work_dir"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$check" "$notices" "$@" >"$work_dir/covered.txt" 2>&1 ||
    fail "the committed notices do not cover these programs: $(cat "$work_dir/covered.txt")"
cat "$work_dir/covered.txt"
# The same notices with carriage returns before each line feed, as an editor on Windows saves
# them, cover the same archives.
sed 's/$/\r/' "$notices" >"$work_dir/crlf.txt"
"$check" "$work_dir/crlf.txt" "$@" >"$work_dir/crlf.out" 2>&1 ||
    fail "the notices with CRLF line ends do not cover these programs: $(cat "$work_dir/crlf.out")"

taken=$(sed -n 's/^[^:]*: code from \([^ ,]*\).*/\1/p' "$work_dir/covered.txt" | sort -u)
# The runtime (crt2.o, libmingwex.a), winpthreads and GCC's libraries at the least.
for archive in crt2.o libmingwex.a libpthread.a libstdc++.a libgcc.a; do
    grep -qxF "$archive" <<<"$taken" || fail "the maps show no code from $archive"
done

for archive in $taken; do
    awk -v archive="$archive" '
        /^Archives:/ { for (i = 2; i <= NF; i++) if ($i != archive) line = line " " $i; $0 = "Archives:" line; line = "" }
        { print }' "$notices" >"$work_dir/notices.txt"
    status=0
    "$check" "$work_dir/notices.txt" "$@" >"$work_dir/out.txt" 2>&1 || status=$?
    [ "$status" = 1 ] || fail "without $archive in the notices: status $status, expected 1"
    grep -q "takes code from $archive, " "$work_dir/out.txt" ||
        fail "without $archive in the notices, the check does not name it: $(cat "$work_dir/out.txt")"
done
echo "ok: each of $(wc -w <<<"$taken") archives is required"
