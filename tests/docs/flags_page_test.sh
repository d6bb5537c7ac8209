#!/usr/bin/env bash
# The flags page check on the repository's page and README, then on copies changed so that they
# disagree with the program's flag tables in each way it must catch: each such copy fails with
# status 1 and a line that names the row or the count.
#   flags_page_test.sh FLAGS_PAGE_CHECK REPOSITORY
source "$(dirname "$0")/../lib/test_script.sh"
check=$1
repository=$2

page=$repository/docs/flags.md
readme=$repository/README.md
output=$("$check" "$page" "$readme" 2>&1) || fail "the repository's page and README: $output"

# The rows --table prints are the page's rows, in the page's order: the page can be remade
# from it.
diff <("$check" --table) <(grep '^| `' "$page") >&2 ||
    fail "--table does not print the page's rows"

# Each case: the file changed (page or readme), the sed script that changes it, and what the
# check must print about it; COUNT stands for the number of names, MORE and FEWER for one more
# and one fewer.
count=$("$check" --table | wc -l)
counted() {
    local text=${1//COUNT/$count}
    text=${text//MORE/$((count + 1))}
    echo "${text//FEWER/$((count - 1))}"
}
while IFS='@' read -r case file script expected; do
    script=$(counted "$script")
    expected=$(counted "$expected")
    cp "$page" "$work_dir/flags.md"
    cp "$readme" "$work_dir/README.md"
    sed -i "$script" "$work_dir/$file"
    cmp -s "$work_dir/$file" "$([ "$file" = flags.md ] && echo "$page" || echo "$readme")" &&
        fail "$case: the sed script changed nothing"
    status=0
    output=$("$check" "$work_dir/flags.md" "$work_dir/README.md" 2>&1) || status=$?
    [ "$status" = 1 ] || fail "$case: status $status, expected 1; printed: $output"
    grep -qF -- "$expected" <<<"$output" ||
        fail "$case: printed '$output', expected a line with '$expected'"
done <<'CASES'
another bit@flags.md@s/^| `avx2` | 0x7 | EBX | 5 |$/| `avx2` | 0x7 | EBX | 6 |/@`avx2`: the tables give | `avx2` | 0x7 | EBX | 5 |
another register@flags.md@s/^| `aes` | 0x1 | ECX |/| `aes` | 0x1 | EDX |/@`aes`: the tables give | `aes` | 0x1 | ECX | 25 |
another leaf@flags.md@s/^| `nx` | 0x80000001 |/| `nx` | 0x1 |/@`nx`: the tables give | `nx` | 0x80000001 | EDX | 20 |
a name missing@flags.md@/^| `xop` /d@`xop` has no row; the tables give | `xop` | 0x80000001 | ECX | 11 |
a name the program has not@flags.md@/^| `avx512f` /a | `avx512bw` | 0x7 | EBX | 30 |@`avx512bw` is no name of the program's flag tables
a name twice@flags.md@/^| `sse3` /p@`sse3` has a row already
two rows swapped@flags.md@/^| `sse2` /{h;d};/^| `sse3` /G@`sse2` after `sse3`: the rows go in the Flags row's order
a wrong count on the page@flags.md@s/COUNT feature names/MORE feature names/@MORE feature names: the tables hold COUNT
a wrong count in the README@README.md@s/COUNT feature names/FEWER feature names/@FEWER feature names: the tables hold COUNT
no count in the README@README.md@s/COUNT feature names/COUNT names/@README.md: says nowhere that there are COUNT feature names
CASES
echo "ok: the page and README agree with the flag tables, and each disagreement is named"
