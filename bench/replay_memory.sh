#!/usr/bin/env bash
# Measures chipsheet-replay on dumps a stranger could send, natively on the optimised build
# without sanitizers (preset bench-native): its peak resident memory (GNU time's maximum
# resident set) and its time, against the target of at most 3 times the dump's size plus a
# few MiB, with time growing linearly with the size. The dumps:
#   - valid dumps of many short lines (a recorded machine followed by "note ab" lines), of 50
#     and 100 MB, which show both the memory and how the time grows;
#   - valid 100 MB dumps of message lines of distinct codes, with short texts in code order,
#     short texts in scattered order (which the reader sorts) and texts of 1000 bytes;
#   - a valid 100 MB dump of cpuid lines of distinct leaves and subleaves;
#   - a 256 MiB dump whose second line is one line of random junk;
#   - a 100 MB model name in the reg output, which replay carries through to the report;
#   - failure texts of escaped line feeds, one line of output for every 4 bytes of the dump,
#     from topology-unavailable and from a message: --check of 40 and 200 MB, the plain
#     replay of 200 MB;
#   - input whose size is known only at its end: the 100 MB model name and 100 MB of short
#     lines through a FIFO, and /dev/zero, which is refused once it passes 1 GiB (its target is
#     reckoned from the 1 GiB it may read).
#
#   bench/replay_memory.sh [CHIPSHEET-REPLAY]   (scripts/bench runs it last, on its own build)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# Another build of chipsheet-replay may be named, to compare with.
replay=${1:-$top/build/bench-native/chipsheet-replay}
if [ $# -eq 0 ]; then
    cmake --preset bench-native >/dev/null
    cmake --build --preset bench-native --target chipsheet-replay >/dev/null
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A few MiB: what the program takes for a dump of a few KiB.
allowance_kib=8192
machine=tests/machines/handwritten-minimal.dump

# A whole dump of SIZE bytes: the machine without its 'end', note lines, 'end'.
short_lines_dump() {
    local size=$1 out=$2 head_bytes lines
    head -n -1 "$machine" >"$out"
    head_bytes=$(stat -c %s "$out")
    lines=$(((size - head_bytes - 4) / 8))
    { yes 'note ab' || true; } | head -n "$lines" >>"$out"
    echo end >>"$out"
}

# A whole dump of SIZE bytes at most: the machine without its 'end', the lines that the awk
# expression LINE gives for n = 0, 1, 2, ... while they fit, and 'end'. The machine has no
# message lines and cpuid lines only for leaves below 0x100 and from 0x80000000.
generated_dump() {
    local size=$1 out=$2 line=$3 head_bytes
    head -n -1 "$machine" >"$out"
    head_bytes=$(stat -c %s "$out")
    awk -v budget=$((size - head_bytes - 4)) "BEGIN {
        for (n = 0; ; ++n) {
            line = $line
            used += length(line)
            if (used > budget) exit
            printf \"%s\", line
        }
    }" >>"$out"
    echo end >>"$out"
}

junk_dump() {
    local size=$1 out=$2
    {
        echo 'chipsheet-dump 1'
        # Random bytes with line feeds and spaces turned into ESC: one line, no field.
        head -c $((size - 17 - 5)) /dev/urandom | tr '\n ' '\033\033'
        printf '\nend\n'
    } >"$out"
}

# The machine with a model name of SIZE bytes of 'x' in place of its own, and no expected report.
long_name_dump() {
    python3 - "$machine" "$1" "$2" <<'PY'
import sys
machine, size, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
prefix = b"reg-stdout ProcessorNameString     ProcessorNameString    REG_SZ    "
with open(machine, "rb") as source, open(out, "wb") as dump:
    for line in source:
        if line.startswith(prefix):
            line = prefix + b"x" * size + b"\\x0d\\x0a\n"
        elif line.startswith((b"report ", b"exit ")):
            continue
        dump.write(line)
PY
}

# A test case of SIZE bytes at most whose failure text is escaped line feeds, through the line
# KEYWORD: topology-unavailable, or message for the code that the first topology call fails
# with. It expects no report, so --check fails at the first line with the whole output to go.
line_feeds_dump() {
    local keyword=$1 size=$2 out=$3 head tail=$'\nexit 1\nend\n'
    if [ "$keyword" = message ]; then
        head=$'chipsheet-dump 1\ntopology-call 1 0 0 5\nmessage 5 '
    else
        head=$'chipsheet-dump 1\ntopology-unavailable '
    fi
    {
        printf '%s' "$head"
        awk -v n=$(((size - ${#head} - ${#tail}) / 4)) 'BEGIN {
            s = "\\x0a"; while (length(s) < 4 * n) s = s s; printf "%s", substr(s, 1, 4 * n) }'
        printf '%s' "$tail"
    } >"$out"
}

echo
echo "== chipsheet-replay on dumps a stranger could send (peak resident set, native Release)"
printf '%-42s %11s %11s %7s %8s %s\n' dump bytes "peak KiB" "x size" seconds verdict
# report WHAT SIZE ARGUMENT...: the replay run with the arguments, against the target reckoned
# from SIZE, the bytes of the dump.
report() {
    local what=$1 size=$2 kib seconds target_kib verdict
    shift 2
    /usr/bin/time -f '%M %e' -o "$scratch/time.txt" "$replay" "$@" >/dev/null \
        2>"$scratch/err.txt" </dev/null || true
    # The last line: GNU time puts "Command exited with non-zero status" before it.
    read -r kib seconds < <(tail -n 1 "$scratch/time.txt")
    target_kib=$((3 * size / 1024 + allowance_kib))
    verdict="within the target of $target_kib KiB"
    ((kib <= target_kib)) || verdict="ABOVE the target of $target_kib KiB"
    printf '%-42s %11d %11d %7s %8s %s\n' "$what" "$size" "$kib" \
        "$(awk -v k="$kib" -v s="$size" 'BEGIN { printf "%.2f", k * 1024 / s }')" "$seconds" \
        "$verdict"
    if [ -s "$scratch/err.txt" ]; then
        printf '    %s\n' "$(head -c 200 "$scratch/err.txt")"
    fi
}

# measure WHAT FILE [--check]: the replay of the file, which is then removed.
measure() {
    local what=$1 file=$2
    report "$what" "$(stat -c %s "$file")" "${@:3}" "$file"
    rm -f "$file"
}

# through_fifo WHAT FILE: the replay of the file's bytes written into a FIFO; the file is then
# removed.
through_fifo() {
    local what=$1 file=$2 writer
    mkfifo "$scratch/pipe"
    cat "$file" >"$scratch/pipe" &
    writer=$!
    report "$what" "$(stat -c %s "$file")" "$scratch/pipe"
    kill "$writer" 2>/dev/null || true # only when the replay never opened the FIFO
    wait "$writer" || true
    rm -f "$file" "$scratch/pipe"
}

short_lines_dump 50000000 "$scratch/short50.dump"
measure "valid, short lines, 50 MB" "$scratch/short50.dump"
short_lines_dump 100000000 "$scratch/short100.dump"
measure "valid, short lines, 100 MB" "$scratch/short100.dump"
generated_dump 100000000 "$scratch/messages.dump" '"message " n " ab\n"'
measure "valid, short messages, 100 MB" "$scratch/messages.dump"
# n * 40503 modulo 2^24 takes every value once: the codes come in no order.
generated_dump 100000000 "$scratch/scattered.dump" '"message " (n * 40503) % 16777216 " ab\n"'
measure "valid, scattered messages, 100 MB" "$scratch/scattered.dump"
generated_dump 100000000 "$scratch/long.dump" \
    '"message " n " " sprintf("%01000d", 0) "\n"'
measure "valid, 1000-byte messages, 100 MB" "$scratch/long.dump"
generated_dump 100000000 "$scratch/cpuid.dump" \
    'sprintf("cpuid 0x%x 0x%x 0x0 0x0 0x0 0x0\n", 256 + int(n / 4096), n % 4096)'
measure "valid, cpuid lines, 100 MB" "$scratch/cpuid.dump"
junk_dump $((256 << 20)) "$scratch/junk.dump"
measure "one line of junk, 256 MiB" "$scratch/junk.dump"
long_name_dump 100000000 "$scratch/name.dump"
measure "100 MB model name" "$scratch/name.dump"
for keyword in topology-unavailable message; do
    for size in 40000000 200000000; do
        line_feeds_dump "$keyword" "$size" "$scratch/lines.dump"
        measure "--check, ${keyword#topology-} line feeds, $((size / 1000000)) MB" \
            "$scratch/lines.dump" --check
    done
    line_feeds_dump "$keyword" 200000000 "$scratch/lines.dump"
    measure "${keyword#topology-} line feeds, 200 MB" "$scratch/lines.dump"
done
long_name_dump 100000000 "$scratch/name.dump"
through_fifo "100 MB model name, FIFO" "$scratch/name.dump"
short_lines_dump 100000000 "$scratch/short100.dump"
through_fifo "valid, short lines, 100 MB, FIFO" "$scratch/short100.dump"
report "/dev/zero, refused past 1 GiB" $((1 << 30)) /dev/zero
