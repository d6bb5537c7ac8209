#!/usr/bin/env bash
# On a console the report goes out as UTF-16 decoded from UTF-8: a model name that reg prints
# in UTF-8 reaches the terminal as the same text, and bytes that are not UTF-8 (reg's code page
# 437 output) reach it as the replacement character. Wine's console writes to a pseudo-terminal,
# which script(1) provides.
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/registry.sh"

command -v script >/dev/null || skip "script(1) is not installed"
# Under a locale without an ANSI code page (Hindi) Wine's code pages are UTF-8, so reg writes
# UTF-8 to its pipe; under C.UTF-8 they are 1252 and 437.
locales=$work_dir/locales
mkdir "$locales"
localedef -i hi_IN -f UTF-8 "$locales/hi_IN.UTF-8" >/dev/null 2>&1 || true
[ -e "$locales/hi_IN.UTF-8" ] || skip "cannot build the hi_IN.UTF-8 locale (package locales)"

keep_wine_server
out=$work_dir/terminal.txt

# What the terminal received, without carriage returns and cursor sequences.
terminal_text() {
    sed -e $'s/\x1b\\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g' "$out"
}

# The model name row as the terminal received it.
terminal_row() {
    terminal_text | grep -a '^Model name:' || true
}

run_on_terminal() {
    status=0
    env "$@" script -qec "'$CHIPSHEET_WINE_RUN' '$CHIPSHEET_WINEPREFIX' '$CHIPSHEET_EXE'" \
        /dev/null >"$out" 2>&1 </dev/null || status=$?
}

# A no-break space is white space in a line of UTF-8, so it collapses like the double space.
set_cpu_value ProcessorNameString REG_SZ $'Z\u00fcrich\u2122\u00a0\u00dcn\u00efcode  CPU'
run_on_terminal LOCPATH="$locales" LC_ALL=hi_IN.UTF-8
expect_status 0 "$out" "exit status"
expect_equal "$(terminal_row)" "$(row "Model name" $'Z\u00fcrich\u2122 \u00dcn\u00efcode CPU')" \
    "model name on a UTF-8 terminal"

# Code page 437 prints u-umlaut as the byte 0x81, which is no UTF-8.
set_cpu_value ProcessorNameString REG_SZ $'Z\u00fcrich CPU'
run_on_terminal LC_ALL=C.UTF-8
expect_equal "$(terminal_row)" "$(row "Model name" $'Z\ufffdrich CPU')" \
    "model name with a byte that is not UTF-8"

# A value's control characters reach the terminal as U+FFFD, so none of them acts (ESC would
# start a colour sequence, which terminal_row would strip), while the row still ends in a line
# break; a file gets the same bytes as reg printed.
controls=$'A\e[31mB\aC\bD\x7fE'
set_cpu_value ProcessorNameString REG_SZ "$controls"
run_on_terminal LOCPATH="$locales" LC_ALL=hi_IN.UTF-8
expect_status 0 "$out" "exit status"
expect_equal "$(terminal_row)" "$(row "Model name" $'A\ufffd[31mB\ufffdC\ufffdD\ufffdE')" \
    "model name with control characters on a terminal"
expect_equal "$(terminal_text | grep -a -A1 '^Model name:' | tail -n 1 | cut -d: -f1)" \
    "CPU family" "the row after the model name on a terminal"
run_chipsheet "$out"
expect_row "$out" "Model name" "$controls"

# The C1 controls (C2 9B is an 8-bit CSI) and the bidirectional controls (marks, overrides,
# isolates), which make a row read otherwise than its bytes, reach the terminal as U+FFFD too;
# a file gets them.
directions=$'A\u009b2JB\u202eC\u2066D\u2069E\u0080F\u200fG\u061cH\u200eI'
set_cpu_value ProcessorNameString REG_SZ "$directions"
run_on_terminal LOCPATH="$locales" LC_ALL=hi_IN.UTF-8
expect_status 0 "$out" "exit status"
expect_equal "$(terminal_row)" \
    "$(row "Model name" $'A\ufffd2JB\ufffdC\ufffdD\ufffdE\ufffdF\ufffdG\ufffdH\ufffdI')" \
    "model name with C1 and direction controls on a terminal"
run_chipsheet "$out" env LOCPATH="$locales" LC_ALL=hi_IN.UTF-8
expect_row "$out" "Model name" "$directions"
