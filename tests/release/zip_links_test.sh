#!/usr/bin/env bash
# The zip's documents as scripts/release writes them from this work tree pass the zip's link
# check (scripts/check-zip-links): links to the documents the zip holds are kept, links to
# files only the repository has become their text, also where a link wraps onto the next line,
# and writing them twice gives the same bytes. Then a zip made from them with good links of every form
# passes the check, and zips broken in each way the check must catch fail it, naming what is
# wrong; among them the repository's README as it is, which is what a zip without the
# rewriting holds.
#   zip_links_test.sh VERSION
source "$(dirname "$0")/../lib/test_script.sh"
version=$1
repository=$(cd "$(dirname "$0")/../.." && pwd)
zip_links=$repository/scripts/check-zip-links

documents=$work_dir/documents
"$repository/scripts/release" --documents "$documents" || fail "scripts/release --documents failed"
"$repository/scripts/release" --documents "$work_dir/again" || fail "the second --documents failed"
diff -r "$documents" "$work_dir/again" >&2 || fail "two writings of the documents differ"

readme=$documents/README.md
grep -qF '](docs/flags.md)' "$readme" || fail "the zip's README lost its link to docs/flags.md"
grep -qF '](CONTRIBUTING.md)' "$repository/README.md" ||
    fail "the repository's README no longer links CONTRIBUTING.md; choose another case"
grep -qF '](CONTRIBUTING.md)' "$readme" && fail "the zip's README still links CONTRIBUTING.md"
grep -qF 'CONTRIBUTING.md' "$readme" || fail "the zip's README lost the text of that link"
[ "$(wc -l <"$readme")" = "$(wc -l <"$repository/README.md")" ] ||
    fail "the zip's README has other lines than the repository's"

# A README whose links wrap, written by a copy of scripts/release in a tree of its own.
tree=$work_dir/tree
mkdir -p "$tree/scripts"
cp -r "$repository/README.md" "$repository/LICENSE" "$repository/THIRD-PARTY-NOTICES.txt" \
    "$repository/docs" "$tree/"
cp "$repository/scripts/release" "$tree/scripts/"
cat >>"$tree/README.md" <<'EOF'
The [contributors'
guide](CONTRIBUTING.md "a title") leaves, the [flags
page](docs/flags.md) stays, and [this](
docs/corpus.md) keeps its lines.
EOF
"$tree/scripts/release" --documents "$work_dir/wrapped" || fail "--documents of wrapped links"
expected="The contributors'
guide leaves, the [flags
page](docs/flags.md) stays, and this
 keeps its lines."
[ "$(tail -n 4 "$work_dir/wrapped/README.md")" = "$expected" ] ||
    fail "wrapped links became '$(tail -n 4 "$work_dir/wrapped/README.md")', expected '$expected'"

zip=chipsheet-$version-windows-x86_64.zip
# make_zip DIR: the zip of DIR's files, as work_dir/zips/NAME.
make_zip() {
    rm -rf "$work_dir/zips"
    mkdir -p "$work_dir/zips"
    (cd "$1" && find . -type f | sort | zip -X -q "$work_dir/zips/$zip" -@)
}
make_zip "$documents"
output=$(bash "$zip_links" "$work_dir/zips/$zip" 2>&1) || fail "the zip's documents: $output"

# changed_zip COMMAND: the zip of a copy of the documents that COMMAND, run in it, changed.
changed_zip() {
    rm -rf "$work_dir/changed"
    cp -r "$documents" "$work_dir/changed"
    (cd "$work_dir/changed" && eval "$1")
    make_zip "$work_dir/changed"
}

# Links that lead into the zip pass however they are written.
changed_zip "cat >>README.md <<'EOF'
## Reading _the_ table
The [flags
page](docs/flags.md#the-flags), <a href=\"docs/machine-dump.md\">the dump</a> and
[this](#reading-the-table).
EOF"
output=$(bash "$zip_links" "$work_dir/zips/$zip" 2>&1) || fail "good links of every form: $output"

# Each case: the shell command that breaks a copy of the documents (run in it), and what the
# check must print. Lines added to the README start at line $end.
end=$(($(wc -l <"$readme") + 1))
while IFS='@' read -r case command expected; do
    changed_zip "$command"
    status=0
    output=$(bash "$zip_links" "$work_dir/zips/$zip" 2>&1) || status=$?
    [ "$status" = 1 ] || fail "$case: status $status, expected 1; printed: $output"
    grep -qF -- "$expected" <<<"$output" ||
        fail "$case: printed '$output', expected a line with '$expected'"
done <<CASES
the repository's README as it is@cp "$repository/README.md" README.md@README.md:$(grep -n '](CONTRIBUTING.md)' "$repository/README.md" | head -n 1 | cut -d: -f1): CONTRIBUTING.md: no such file or folder: CONTRIBUTING.md
a link to a repository file@echo '[corpus](docs/corpus.md)' >>README.md@docs/corpus.md: no such file or folder: docs/corpus.md
a wrapped link@printf '[the contributors\nguide](CONTRIBUTING.md)\n' >>README.md@README.md:$end: CONTRIBUTING.md: no such file or folder: CONTRIBUTING.md
an HTML link@echo '<a href="CONTRIBUTING.md">the guide</a>' >>README.md@README.md:$end: CONTRIBUTING.md: no such file or folder: CONTRIBUTING.md
an anchor made from a heading's source@printf '## Reading _the_ table\n[x](#reading-_the_-table)\n' >>README.md@README.md:$((end + 1)): #reading-_the_-table: no heading or id 'reading-_the_-table' in README.md
a page the README links left out@rm docs/flags.md@docs/flags.md: no such file or folder: docs/flags.md
an anchor that is no heading@echo '[x](#no-such-section)' >>README.md@no heading or id 'no-such-section' in README.md
a broken link in another document@echo '[x](../tests/)' >>docs/flags.md@../tests/: no such file or folder: tests
another version's zip@echo 'chipsheet-0.0.0-windows-x86_64.zip' >>README.md@the project's version is $version (--version)
no README@rm README.md@holds no README.md
CASES
echo "ok: the zip's documents link only into the zip, and each kind of broken link fails"
