# What every test script starts with; sourced, not run: strict mode, a scratch folder of its
# own that goes when the script ends, and the one way a test says it failed.
set -euo pipefail

work_dir=$(mktemp -d)
trap 'rm -rf "$work_dir"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Fails unless a program of the project ended with the EXPECTED status, showing what it wrote to
# standard error (ERR_FILE). Each of them says why on standard error whenever it fails, so a
# failure without a word there is Wine's own: a Wine program ends with status 1 and says nothing
# when its server goes away under it.
#   expect_status EXPECTED ERR_FILE WHAT; reads $status
expect_status() {
    local expected=$1 err_file=$2 what=$3 said=
    [ "$status" != "$expected" ] || return 0
    [ ! -f "$err_file" ] || said=$(tr -d '\r' <"$err_file")
    if [ "$status" = 124 ]; then
        fail "$what: stopped by the time-out, expected status $expected; standard error: '$said'"
    elif [ "$status" != 0 ] && [ -z "$said" ]; then
        fail "$what: exit status $status, expected $expected, with nothing on standard error:" \
            "Wine failed, not the program (run it with WINEDEBUG=err+all to see what Wine says)"
    fi
    fail "$what: exit status $status, expected $expected; standard error: '$said'"
}

# replace FILE OLD NEW: the first OLD in FILE becomes NEW (\n, \t and \x7c in either are a line
# end, a tab and the | that separates the fields of a case); fails when FILE holds no OLD, so
# that a case cannot go stale and pass unbroken.
replace() {
    local text old new
    text=$(<"$1")
    printf -v old '%b' "$2"
    printf -v new '%b' "$3"
    [[ $text == *"$old"* ]] || return 1
    printf '%s\n' "${text/"$old"/"$new"}" >"$1"
}
