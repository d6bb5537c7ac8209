#!/usr/bin/env bash
# The notices check of the release on this build's link maps: it passes with the notices as
# committed, and fails, naming the archive, as soon as any archive the programs take code from
# is dropped from its "Archives:" line, or when a doctored map brings code from a file that
# only looks like one the notices cover.
#   notices.sh COMPILER NOTICES MAP...
source "$(dirname "$0")/../lib/test_script.sh"
compiler=$1
notices=$2
shift 2
check=$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-notices

"$check" "$compiler" "$notices" "$@" >"$work_dir/covered.txt" 2>&1 ||
    fail "the committed notices do not cover these programs: $(cat "$work_dir/covered.txt")"
cat "$work_dir/covered.txt"
# The same notices with carriage returns before each line feed, as an editor on Windows saves
# them, cover the same archives.
sed 's/$/\r/' "$notices" >"$work_dir/crlf.txt"
"$check" "$compiler" "$work_dir/crlf.txt" "$@" >"$work_dir/crlf.out" 2>&1 ||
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
    "$check" "$compiler" "$work_dir/notices.txt" "$@" >"$work_dir/out.txt" 2>&1 || status=$?
    [ "$status" = 1 ] || fail "without $archive in the notices: status $status, expected 1"
    grep -q "takes code from $archive, " "$work_dir/out.txt" ||
        fail "without $archive in the notices, the check does not name it: $(cat "$work_dir/out.txt")"
done
echo "ok: each of $(wc -w <<<"$taken") archives is required"

# Code that only looks like what the notices cover, each added to a copy of the first map as
# one more input file: its sections (NAME=SIZE), and the file the check must name. The copy
# lies in a build tree of its own, build/, so that its relative paths are the project's own
# objects still and "../" leads out of it; vendor/ beside it is a folder of anybody's.
mkdir -p "$work_dir/build" "$work_dir/vendor"
tree=$(realpath "$work_dir/build")
vendor=$(realpath "$work_dir/vendor")
ln -s ../vendor "$tree/vendored"
doctored=$tree/$(basename "$1")
while IFS='|' read -r case file sections culprit; do
    awk -v file="$file" -v sections="$sections" '
        { print }
        /^Linker script and memory map/ {
            n = split(sections, list, " ")
            for (i = 1; i <= n; i++) {
                split(list[i], part, "=")
                printf " %-14s 0x0000000140001000 %10s %s\n", part[1], part[2], file
            }
        }' "$1" >"$doctored"
    status=0
    "$check" "$compiler" "$notices" "$doctored" >"$work_dir/out.txt" 2>&1 || status=$?
    [ "$status" = 1 ] || fail "$case: status $status, expected 1: $(cat "$work_dir/out.txt")"
    grep '^check-notices: ' "$work_dir/out.txt" | grep -qF "$culprit" ||
        fail "$case: the check does not name $culprit: $(cat "$work_dir/out.txt")"
done <<CASES
libgcc.a from another folder|$vendor/libgcc.a(_chkstk_ms.o)|.text=0x40|$vendor/libgcc.a
crtend.o from another folder|$vendor/crtend.o|.text=0x10 .data=0x8|$vendor/crtend.o
code beside one .idata\$7 section|$vendor/libvendor.a(vendor.o)|.text=0x40 .idata\$7=0x4|$vendor/libvendor.a
a relative path out of the build tree|../vendor/libvendor.a(vendor.o)|.text=0x40|$vendor/libvendor.a
the build tree's path, then ..|$tree/../vendor/libvendor.a(vendor.o)|.text=0x40|$vendor/libvendor.a
a link in the build tree to a folder outside|$tree/vendored/libvendor.a(vendor.o)|.text=0x40|$vendor/libvendor.a
CASES
echo "ok: look-alike toolchain files, code beside import tables and paths out of the build tree are refused"
