#!/usr/bin/env bash
# The README's lines in "Quick start" are the ones that the publisher's facts give
# (scripts/readme-lines): the repository's README agrees with its publisher.env; with no fact
# set the lines say that there is no public home yet and name no address and no way to install
# but the zip; with made-up facts they name the home page and the winget and Scoop commands, in
# blocks that the code block check classifies, and nothing else of the README changes. A README that disagrees with the facts fails the check,
# and one without the markers, or facts set in part, are refused.
#   readme_lines_test.sh
source "$(dirname "$0")/../lib/test_script.sh"
source "$(dirname "$0")/../lib/made_up_facts.sh"
repository=$(cd "$(dirname "$0")/../.." && pwd)
lines=$repository/scripts/readme-lines

output=$("$lines" --check 2>&1) || fail "the README and publisher.env disagree: $output"

unset_facts "$work_dir/unset.env"
github_facts "$work_dir/set.env"

# The sed address of the lines from the first marker to the second.
markers='/^<!-- The publisher.s facts make these lines/,/^<!-- End of the lines that the publisher.s facts make/'
# block README: the lines between the markers.
block() { sed -n "${markers}p" "$1" | sed '1d;$d'; }

for name in unset set; do
    cp "$repository/README.md" "$work_dir/$name.md"
    "$lines" --facts "$work_dir/$name.env" "$work_dir/$name.md" || fail "$name facts: writing failed"
    cp "$work_dir/$name.md" "$work_dir/again.md"
    "$lines" --facts "$work_dir/$name.env" "$work_dir/again.md" || fail "$name facts: rewriting failed"
    cmp -s "$work_dir/$name.md" "$work_dir/again.md" || fail "$name facts: a second writing changed it"
    output=$("$lines" --check --facts "$work_dir/$name.env" "$work_dir/$name.md" 2>&1) ||
        fail "$name facts: the check fails what was written: $output"
    # Nothing outside the markers changes.
    diff <(sed "${markers}d" "$repository/README.md") <(sed "${markers}d" "$work_dir/$name.md") >&2 ||
        fail "$name facts: lines outside the markers changed"
done

unset_block=$(block "$work_dir/unset.md")
[ "$unset_block" = "Release page and issue tracker: none yet, as the project has no public home yet." ] ||
    fail "facts unset, the lines are '$unset_block'"
set_block=$(block "$work_dir/set.md")
for expected in 'Home page, with the releases and the issue tracker: <https://github.com/contoso/chipsheet>,' \
    'published by Contoso Tools.' \
    'winget install --exact --id Contoso.Chipsheet' \
    'scoop bucket add contoso https://github.com/contoso/scoop-bucket' \
    'scoop install contoso/chipsheet'; do
    grep -qxF -- "$expected" <<<"$set_block" || fail "made-up facts: no line '$expected' in '$set_block'"
done
grep -qiE 'https?:|winget|scoop' <<<"$unset_block" && fail "facts unset, yet the lines name '$unset_block'"
# The made-up facts' blocks are fenced and marked as the code block check wants them.
mkdir -p "$work_dir/tree/docs"
cp "$work_dir/set.md" "$work_dir/tree/README.md"
touch "$work_dir/tree/CONTRIBUTING.md"
output=$("$repository/tests/docs/check_code_blocks.py" "$work_dir/tree" 2>&1) ||
    fail "made-up facts: the README's blocks fail the code block check: $output"

# Each case: the README and the facts to check it against, the status and what must be printed.
sed '/^<!-- End of the lines that the publisher.s facts make/d' "$repository/README.md" >"$work_dir/no-end.md"
sed 's/^<!-- The publisher.s facts make these lines.*/&\n&/' "$repository/README.md" >"$work_dir/twice.md"
facts "$work_dir/part.env" 'Contoso Tools' '' '' '' ''
while IFS='@' read -r case readme facts_file status expected; do
    actual=0
    output=$("$lines" --check --facts "$facts_file" "$readme" 2>&1) || actual=$?
    [ "$actual" = "$status" ] || fail "$case: status $actual, expected $status; printed: $output"
    grep -qF -- "$expected" <<<"$output" || fail "$case: printed '$output', expected '$expected'"
done <<CASES
no public home in the README, facts set@$work_dir/unset.md@$work_dir/set.env@1@winget install --exact --id Contoso.Chipsheet
a public home in the README, facts unset@$work_dir/set.md@$work_dir/unset.env@1@none yet, as the project has no public home yet
no end marker@$work_dir/no-end.md@$work_dir/unset.env@2@the README must hold the line
a marker twice@$work_dir/twice.md@$work_dir/unset.env@2@the README must hold the line
facts set in part@$work_dir/unset.md@$work_dir/part.env@2@set every fact or none
CASES
echo "ok: the README's lines are the facts', and say there is no public home while none is set"
