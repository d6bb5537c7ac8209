#!/usr/bin/env bash
# chipsheet-dump.exe takes one argument, a file name: -h, --help and /? print the usage on
# standard output with status 0, and --version the program's name and version; any other
# argument that starts with '-' or '/', no argument when not started from Explorer, or more than
# one, is a usage error with status 2. None of them writes a file.
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/dump.sh"

usage_line='usage: chipsheet-dump FILE
'
usage="${usage_line}
Records into FILE what chipsheet's report is computed from on this machine,
as Windows and the processor gave it, and the report computed from that:
attach the file to your report when chipsheet's output looks wrong.

FILE must be a file on a disk: device names (NUL, CON, COM1, ...) and folders
are refused. An existing FILE is replaced, as a shell redirection would
replace it. The dump is written whole to a new file in FILE's folder and only
then takes FILE's place, so a failure (a full disk, a folder you may not
write to) leaves FILE as it was and says why.

Started without FILE by a double-click, it saves
chipsheet-<computer name>-<date and time>.dump in its current folder and
waits for Enter before its window closes.

Exit status: 0 when the dump was saved, 1 when it was not, 2 for a usage
error.

  -h, --help, /?  print this text
  --version       print chipsheet-dump's version
"

here=$work_dir/here
mkdir "$here"

for option in -h --help /?; do
    run_dump "$here" "$option"
    expect_status 0 "$dump_err" "exit status of $option"
    expect_bytes "$dump_out" "$usage" "standard output of $option"
    expect_bytes "$dump_err" "" "standard error of $option"
done

: "${CHIPSHEET_VERSION:?}"
run_dump "$here" --version
expect_status 0 "$dump_err" "exit status of --version"
expect_bytes "$dump_out" "chipsheet-dump $CHIPSHEET_VERSION
" "standard output of --version"
expect_bytes "$dump_err" "" "standard error of --version"

# Each case: the arguments, separated by '|', and the line before the usage.
while IFS='#' read -r arguments problem; do
    IFS='|' read -r -a words <<<"$arguments"
    run_dump "$here" "${words[@]}"
    expect_status 2 "$dump_err" "exit status of '$arguments'"
    expect_bytes "$dump_out" "" "standard output of '$arguments'"
    expect_bytes "$dump_err" "${problem:+$problem
}$usage_line" "standard error of '$arguments'"
done <<'CASES'
-x#chipsheet-dump: unknown option -x
--frobnicate#chipsheet-dump: unknown option --frobnicate
-#chipsheet-dump: unknown option -
/x#chipsheet-dump: unknown option /x
-help#chipsheet-dump: unknown option -help
-version#chipsheet-dump: unknown option -version
--version|a.dump#chipsheet-dump: one FILE only
a.dump|b.dump#chipsheet-dump: one FILE only
--help|a.dump#chipsheet-dump: one FILE only
CASES

# Without a console (standard streams in files, as here) no argument is a usage error, as it
# always was; only a program alone on a console of its own saves a file of its own name.
run_dump "$here"
expect_status 2 "$dump_err" "exit status without an argument"
expect_bytes "$dump_err" "$usage_line" "standard error without an argument"

expect_equal "$(names_in "$here")" "" "files left by usage errors and help"
