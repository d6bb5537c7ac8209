#!/usr/bin/env bash
# chipsheet-replay as a command: a bad dump or a missing call gets its "dump ..." line on
# standard error, nothing on standard output and status 2; --check prints one line per file
# and fails with status 1 when a case's expected report differs in one line.
#   replay_cli.sh MACHINES_DIR REPLAY_COMMAND...
source "$(dirname "$0")/lib/test_script.sh"
machines=$1
shift
cp "$machines/handwritten-minimal.dump" "$work_dir/good.dump"
cd "$work_dir"

# The command as one shell word list, for script(1).
replay_words=$(printf '%q ' "$@")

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
# What a stranger may send: a file past the limit (sparse, so it costs no disk), a line of a
# mebibyte of junk, and files in another encoding, which the first line's text tells apart.
truncate -s $(((1 << 30) + 1)) huge.dump
{
    echo 'chipsheet-dump 1'
    head -c $((1 << 20)) /dev/zero | tr '\0' '\033'
    printf '\nend\n'
} >junk.dump
junk_quoted=$(printf '%.0s\\x1b' {1..40})
{
    printf '\xef\xbb\xbf'
    cat good.dump
} >bom.dump
printf 'chipsheet-dump 1\r\rend\r' >cr.dump
iconv -f UTF-8 -t UTF-16 good.dump >utf16.dump
for case in "bad.dump|dump line 3: a second 'processors' line" \
    "short.dump|dump: the program makes topology call 2, which the dump does not hold" \
    "cut.dump|dump: no 'end' line after line $(($(wc -l <good.dump) - 1)), so the dump was cut short" \
    "missing.dump|dump: cannot open missing.dump" \
    "huge.dump|dump: huge.dump is 1073741825 bytes; a dump holds at most 1 GiB" \
    "junk.dump|dump line 2: unknown keyword: '$junk_quoted'... (1048576 bytes)" \
    "bom.dump|dump line 1: the first line must be 'chipsheet-dump 1', not '\\xef\\xbb\\xbfchipsheet-dump 1'" \
    "cr.dump|dump line 1: the first line must be 'chipsheet-dump 1', not 'chipsheet-dump 1\\x0d\\x0dend'" \
    "utf16.dump|dump line 1: the first line must be 'chipsheet-dump 1', not '\\xff\\xfec\\x00h\\x00i\\x00p\\x00s\\x00h\\x00e\\x00e\\x00t\\x00-\\x00d\\x00u\\x00m\\x00p\\x00 \\x001\\x00'"; do
    replay "$@" "${case%%|*}"
    expect_status 2 err.txt "${case%%|*}"
    [ -z "$out" ] || fail "${case%%|*}: standard output is not empty: $out"
    [ "$err" = "${case#*|}" ] || fail "${case%%|*}: standard error '$err', expected '${case#*|}'"
done

replay "$@"
expect_status 2 err.txt "no arguments"
[ -n "$err" ] || fail "no arguments: no usage"

replay "$@" good.dump
expect_status 0 err.txt "good.dump"
[ "$out" = "$(sed -n 's/^report //p' good.dump)" ] || fail "good.dump: report differs: $out"

sed 's/^report Core(s):             2$/report Core(s):             3/' good.dump >changed.dump
cmp -s good.dump changed.dump && fail "the change to the expected report did not apply"
replay "$@" --check good.dump changed.dump
expect_status 1 err.txt "--check"
expected='ok good.dump
FAIL changed.dump: report line 9: expected "Core(s):             3", got "Core(s):             2"'
[ "$(tr -d '\r' <out.txt)" = "$expected" ] || fail "--check printed '$out'"

# Dumps of 8 MB of short lines are held in little more than their size (note lines once took
# 7 times it, message lines 5 times, cpuid lines 3 to 4 times): the peak resident set stays
# within 3 times the size above that of a dump of a few KiB, which is the runtime's own (Wine's,
# or the sanitizers' without their quarantine of freed memory), and the report is the same.
# The command must end with status $expect (0 when unset).
peak_kib() {
    local status=0
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0 \
        /usr/bin/time -f %M -o peak.txt "$@" >out.txt 2>err.txt </dev/null || status=$?
    [ "$status" = "${expect:-0}" ] || fail "$*: status $status: $(cat err.txt)"
    # The last line: GNU time puts "Command exited with non-zero status" before it.
    tail -n 1 peak.txt
}
# N line feeds as a dump escapes them.
escaped_line_feeds() {
    awk -v n="$1" 'BEGIN {
        s = "\\x0a"; while (length(s) < 4 * n) s = s s; printf "%s", substr(s, 1, 4 * n) }'
}
if [ -x /usr/bin/time ]; then
    base_kib=$(peak_kib "$@" good.dump)
    # Notes, messages of distinct codes, and cpuid answers for distinct leaves that no report
    # asks for.
    { yes 'note ab' || true; } | head -n 1000000 >notes.lines
    seq 1000 470000 | sed 's/.*/message & ab/' >messages.lines
    seq 256 230000 | awk '{ printf "cpuid 0x%x 0x0 0x0 0x0 0x0 0x0\n", $1 }' >cpuid.lines
    for kind in notes messages cpuid; do
        { head -n -1 good.dump && cat "$kind.lines" && echo end; } >"$kind.dump"
        rm "$kind.lines"
        limit_kib=$((base_kib + 3 * $(stat -c %s "$kind.dump") / 1024))
        kib=$(peak_kib "$@" "$kind.dump")
        ((kib <= limit_kib)) ||
            fail "$kind.dump: peak of $kib KiB, above $limit_kib KiB ($base_kib KiB for good.dump)"
        [ "$(cat out.txt)" = "$(sed -n 's/^report //p' good.dump)" ] ||
            fail "$kind.dump: report differs: $(cat out.txt)"
        rm "$kind.dump"
    done

    # A failure text of 8 MB of escaped line feeds, one line of output for every 4 bytes of
    # the dump: a --check that listed every line of the output would hold 8 times the dump's
    # size. Both ways the text reaches the report, from the unreachable query and as a topology
    # call's message; the case fails at its first line, with the whole output still to compare.
    line_feeds=$(escaped_line_feeds $((2 << 20)))
    printf 'chipsheet-dump 1\ntopology-unavailable %s\nexit 1\nend\n' "$line_feeds" \
        >unavailable-lines.dump
    printf 'chipsheet-dump 1\ntopology-call 1 0 0 5\nmessage 5 %s\nexit 1\nend\n' \
        "$line_feeds" >message-lines.dump
    unset line_feeds
    first_line='failed to collect CPU info:\x20'
    for dump in unavailable-lines.dump message-lines.dump; do
        limit_kib=$((base_kib + 3 * $(stat -c %s "$dump") / 1024))
        kib=$(expect=1 peak_kib "$@" --check "$dump")
        ((kib <= limit_kib)) ||
            fail "--check $dump: peak of $kib KiB, above $limit_kib KiB (good.dump $base_kib KiB)"
        expected="FAIL $dump: report line 1: expected end of report, got \"$first_line\""
        [ "$(tr -d '\r' <out.txt)" = "$expected" ] ||
            fail "--check $dump printed '$(head -c 300 out.txt)'"
        # The plain replay, which writes all those lines, keeps to the bound too.
        kib=$(expect=1 peak_kib "$@" "$dump")
        ((kib <= limit_kib)) ||
            fail "$dump: peak of $kib KiB, above $limit_kib KiB ($base_kib KiB for good.dump)"
        [ "$(wc -l <out.txt)" = $(((2 << 20) + 1)) ] ||
            fail "$dump: $(wc -l <out.txt) lines of report"
        rm "$dump"
    done

    # Through a FIFO, whose size is known only at its end, a dump costs what the same file
    # costs: once, a buffer doubled as it filled, and zero-filled ahead of each read, held up to
    # twice the bytes. It is at its emptiest a little over a power of two: 8.5 MB, of a failure
    # text that replay holds in a quarter of its size, so that reading is what costs most.
    printf 'chipsheet-dump 1\ntopology-unavailable %s\nexit 1\nend\n' \
        "$(escaped_line_feeds 2125000)" >fifo-source.dump
    size=$(stat -c %s fifo-source.dump)
    file_kib=$(expect=1 peak_kib "$@" fifo-source.dump)
    mv out.txt file-out.txt
    mkfifo pipe.dump
    cat fifo-source.dump >pipe.dump &
    writer=$!
    # The writer waits for a reader: it is stopped if the replay never opens the FIFO.
    kib=$(expect=1 peak_kib "$@" pipe.dump) || {
        kill "$writer"
        exit 1
    }
    wait "$writer"
    cmp -s out.txt file-out.txt || fail "through a FIFO: the report differs from the file's"
    limit_kib=$((file_kib + size / 4 / 1024))
    ((kib <= limit_kib)) ||
        fail "through a FIFO: peak of $kib KiB, above $limit_kib KiB (the file $file_kib KiB)"
    limit_kib=$((base_kib + 3 * size / 1024))
    ((kib <= limit_kib)) ||
        fail "through a FIFO: peak of $kib KiB, above $limit_kib KiB (good.dump $base_kib KiB)"
    rm fifo-source.dump pipe.dump file-out.txt
else
    echo "replay_cli: GNU time is not installed; the memory case is not run" >&2
fi

# A name beyond the code page: the file is opened by its wide name.
wide_name=$'Z\u00fcrich-\u65e5\u672c-\u0394.dump'
cp good.dump "$wide_name"
replay "$@" "$wide_name"
expect_status 0 err.txt "$wide_name"
[ "$out" = "$(sed -n 's/^report //p' good.dump)" ] || fail "$wide_name: report differs: $out"

# A model name that would retitle the terminal (OSC ... BEL), clear it (CSI 2J), start an 8-bit
# CSI (C2 9B) or turn the row around (U+202E, U+2066, U+200F). A file gets these bytes as they
# are; a terminal gets U+FFFD for each, and the row still ends in its line break.
controls='A\\x1b]0;pwned\\x07B\\x1b[2JC\\xc2\\x9b31mD\\xe2\\x80\\xaeE\\xe2\\x81\\xa6F\\xe2\\x80\\x8fG'
sed "s/Made-up  Processor\\\\x092000/$controls/" good.dump >controls.dump
cmp -s good.dump controls.dump && fail "the control characters did not reach the dump"
replay "$@" controls.dump
expect_status 0 err.txt "controls.dump"
expected_row=$'Model name:          A\e]0;pwned\aB\e[2JC\xc2\x9b31mD\xe2\x80\xaeE\xe2\x81\xa6F\xe2\x80\x8fG'
[ "$(grep -a '^Model name:' out.txt)" = "$expected_row" ] ||
    fail "controls.dump to a file: $(grep -a '^Model name:' out.txt | od -c | head -n 5)"
if command -v script >/dev/null; then
    script -qec "$replay_words controls.dump" /dev/null >terminal.txt 2>&1 </dev/null || true
    # Without carriage returns and the cursor sequences that Wine's console writes itself.
    shown=$(sed -e $'s/\x1b\\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g' terminal.txt)
    r=$'\xef\xbf\xbd' # U+FFFD, in bytes whatever the locale
    expected_row="Model name:          A$r]0;pwned${r}B$r[2JC${r}31mD${r}E${r}F${r}G"
    [ "$(grep -a '^Model name:' <<<"$shown")" = "$expected_row" ] ||
        fail "controls.dump on a terminal: $(grep -a 'Model name:' <<<"$shown" | od -c | head)"
    [ "$(grep -a -A1 '^Model name:' <<<"$shown" | tail -n 1 | cut -d: -f1)" = "CPU family" ] ||
        fail "controls.dump on a terminal: no line break after the model name"
    for raw in $'\a' $'\e]' $'\xc2\x9b' $'\xe2\x80\xae' $'\xe2\x81\xa6' $'\xe2\x80\x8f'; do
        if grep -a -q -F "$raw" <<<"$shown"; then
            fail "controls.dump on a terminal: $(printf '%q' "$raw") reached the terminal"
        fi
    done
else
    echo "replay_cli: script(1) is not installed; the terminal case is not run" >&2
fi

# Files named by a stranger to clear the screen (CSI 2J) and retitle the window (OSC ... BEL),
# or, with characters that Windows allows in a name, to start an 8-bit CSI (C2 9B) and turn the
# line around (U+202E). Each message that names such a file, on standard output (ok, FAIL, bad)
# or standard error (cannot open, too large), shows the name on a terminal as the report is
# shown there, with U+FFFD for each of those characters; a file gets the name's bytes as they
# are. Wine opens no file whose name holds ESC or BEL: there each case of the first name ends
# in "cannot open".
if command -v script >/dev/null; then
    : >names.sh
    # In bytes, whatever the locale: C2 9B is U+009B, E2 80 AE U+202E, EF BF BD U+FFFD.
    stems=($'evil\e[2J\e]0;x\a' $'evil\xc2\x9b2J\xe2\x80\xae')
    for stem in "${stems[@]}"; do
        cp good.dump "$stem.dump"
        cp changed.dump "$stem-changed.dump"
        cp bad.dump "$stem-bad.dump"
        truncate -s $(((1 << 30) + 1)) "$stem-huge.dump"
        {
            printf '%q ' "$@" --check "$stem.dump" "$stem-changed.dump" "$stem-bad.dump" \
                "$stem-missing.dump"
            echo
            printf '%q ' "$@" "$stem-missing.dump"
            echo
            printf '%q ' "$@" "$stem-huge.dump"
            echo
        } >>names.sh
    done
    bash names.sh >names-file.txt 2>&1 </dev/null || true # the last case has status 2
    for stem in "${stems[@]}"; do
        grep -a -q -F "dump: cannot open $stem-missing.dump" names-file.txt ||
            fail "$(printf %q "$stem") did not reach a file as it is: $(cat -v names-file.txt)"
    done
    # Wide, so that Wine's console does not wrap the longer lines.
    script -qec "stty cols 500; bash names.sh" /dev/null >names-terminal.txt 2>&1 </dev/null ||
        true
    # Without carriage returns and the cursor sequences that Wine's console writes itself.
    shown=$(sed -e $'s/\x1b\\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g' names-terminal.txt)
    expected=$(LC_ALL=C sed -e 's/\r//g' -e $'s/[\x1b\x07]/\xef\xbf\xbd/g' \
        -e $'s/\xc2\x9b/\xef\xbf\xbd/g' -e $'s/\xe2\x80\xae/\xef\xbf\xbd/g' names-file.txt)
    [ "$shown" = "$expected" ] ||
        fail "names on a terminal, expected < shown >:
$(diff <(echo "$expected") <(echo "$shown") | cat -v)"
else
    echo "replay_cli: script(1) is not installed; the terminal case of hostile names is not run" >&2
fi
