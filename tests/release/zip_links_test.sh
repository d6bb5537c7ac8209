#!/usr/bin/env bash
# What the zip holds but the programs, as scripts/release writes it from this work tree: the
# module's folder, with each file of the module and no other, and a module whose manifest's
# FileList names a file it lacks, or no files, is refused. The zip's documents pass its check
# (scripts/check-zip-links): the README's section for readers of the source tree, which holds the test
# command that .ci/run runs, gives way to a line that points to the project's home, the zip's
# own name stands wherever the repository's README says chipsheet-VERSION-windows-x86_64.zip, so
# that its install lines run as pasted, and nothing else changes; writing them twice gives the
# same bytes, and a README whose section is not whole is refused. Then a zip of them with good links and harmless names of every form passes the
# check, and zips broken in each way the check must catch fail it, naming what is wrong: broken
# links, and names of the source tree in text, in code, in a link and in a module file, among
# them the repository's README as it is; a signed module file's signature block, base64, names
# nothing, but the same lines in the README do.
#   zip_links_test.sh VERSION
source "$(dirname "$0")/../lib/test_script.sh"
version=$1
repository=$(cd "$(dirname "$0")/../.." && pwd)
zip_links=$repository/scripts/check-zip-links
begin='<!-- repository only: begin -->'
end='<!-- repository only: end -->'

documents=$work_dir/documents
"$repository/scripts/release" --files "$documents" || fail "scripts/release --files failed"
"$repository/scripts/release" --files "$work_dir/again" || fail "the second --files failed"
diff -r "$documents" "$work_dir/again" >&2 || fail "two writings of the documents differ"
diff -r "$repository/powershell/Chipsheet" "$documents/Chipsheet" >&2 ||
    fail "the zip's module folder is not the module's"

source_readme=$repository/README.md
readme=$documents/README.md
# The zip's README names the zip of this version where the repository's names any, the install
# lines among them, and no zip of VERSION is left.
zip=chipsheet-$version-windows-x86_64.zip
grep -qxF "\$zip = '$zip'; Unblock-File \$zip; Expand-Archive \$zip \$dir -Force" "$readme" ||
    fail "the zip's README has no install line that names $zip"
if grep -nF 'chipsheet-VERSION-windows-x86_64.zip' "$readme"; then
    fail "the zip's README still names chipsheet-VERSION-windows-x86_64.zip, which no file is called"
fi

# The repository's README around its section, and the zip's: the same lines, with the zip's name
# filled in, before and after.
filled=$work_dir/filled.md
sed "s/chipsheet-VERSION-windows-x86_64\.zip/$zip/g" "$source_readme" >"$filled"
first=$(grep -nxF -- "$begin" "$source_readme" | cut -d: -f1)
last=$(grep -nxF -- "$end" "$source_readme" | cut -d: -f1)
[ -n "$first" ] && [ -n "$last" ] || fail "the repository's README has no section for the source tree"
sed -n "${first},${last}p" "$source_readme" | grep -qF 'scripts/test' ||
    fail "the README's section for the source tree lost scripts/test, the command .ci/run runs"
grep -qF 'scripts/test' "$repository/.ci/run" || fail ".ci/run no longer runs scripts/test"
after=$(($(wc -l <"$source_readme") - last))
cmp -s <(head -n $((first - 1)) "$filled") <(head -n $((first - 1)) "$readme") ||
    fail "the zip's README differs from the repository's before the section"
cmp -s <(tail -n "$after" "$filled") <(tail -n "$after" "$readme") ||
    fail "the zip's README differs from the repository's after the section"
instead=$(sed -n "${first},$(($(wc -l <"$readme") - after))p" "$readme")
grep -qF '](#quick-start)' <<<"$instead" ||
    fail "the zip's README says '$instead' for the section, with no link to the publisher's line"
if grep -qF -e "$begin" -e "$end" -e 'scripts/' "$readme"; then
    fail "the zip's README still holds the section or a part of it"
fi

# A README whose section is not whole, written by a copy of scripts/release in a tree of its own.
tree=$work_dir/tree
mkdir -p "$tree/scripts"
cp -r "$repository/README.md" "$repository/LICENSE" "$repository/THIRD-PARTY-NOTICES.txt" \
    "$repository/CMakeLists.txt" "$repository/docs" "$repository/powershell" "$tree/"
cp "$repository/scripts/release" "$tree/scripts/"
while IFS='@' read -r case script; do
    cp "$source_readme" "$tree/README.md"
    sed -i "$script" "$tree/README.md"
    cmp -s "$tree/README.md" "$source_readme" && fail "$case: the sed script changed nothing"
    status=0
    output=$("$tree/scripts/release" --files "$work_dir/refused" 2>&1) || status=$?
    [ "$status" = 1 ] || fail "$case: status $status, expected 1; printed: $output"
    grep -qF "README.md must hold the line '$begin' once" <<<"$output" ||
        fail "$case: printed '$output', expected the rule for the section"
done <<CASES
no beginning@/^$begin\$/d
no end@/^$end\$/d
the end first@/^$begin\$/d;/^$end\$/a $begin
a second beginning@\$a $begin
CASES
cp "$source_readme" "$tree/README.md"

# A module whose manifest names a file it lacks, or lists no files in its one form.
manifest=$tree/powershell/Chipsheet/Chipsheet.psd1
while IFS='@' read -r case script expected; do
    cp "$repository/powershell/Chipsheet/Chipsheet.psd1" "$manifest"
    sed -i "$script" "$manifest"
    cmp -s "$manifest" "$repository/powershell/Chipsheet/Chipsheet.psd1" &&
        fail "$case: the sed script changed nothing"
    status=0
    output=$("$tree/scripts/release" --files "$work_dir/refused" 2>&1) || status=$?
    [ "$status" = 1 ] || fail "$case: status $status, expected 1; printed: $output"
    grep -qF -- "$expected" <<<"$output" || fail "$case: printed '$output', expected '$expected'"
done <<CASES
a file the module lacks@s/'ReportRows.ps1'/'Rows.ps1'/@FileList names Rows.ps1, which the module lacks
no FileList@s/FileList = /Files = /@must name the module's files in FileList = @('NAME', ...)
CASES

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

# Links that lead into the zip pass however they are written, and so do names that are no
# names of the source tree, or name what the zip holds.
cat >"$work_dir/good.md" <<'EOF'
## Reading _the_ table
The [flags
page](docs/flags.md#the-flags), <a href="docs/machine-dump.md">the dump</a> and
[this](#reading-the-table); `docs/flags.md`, docs/verifying.md, the docs/ folder, ../README.md.
No names of the tree: https://example.org/tests/x.dump, https://example.org/CONTRIBUTING.md,
`cmd /c "chipsheet > a.txt"`, cmd, scripts, tests, chipsheet-dump and chipsheet-replay, and/or,
KiB/MiB, /d /v:off, C:\Tools\chipsheet\chipsheet.exe, machine.dump, `LICENSE` and
THIRD-PARTY-NOTICES.txt.
EOF
# A page's command run in the zip's folder names no path from the page's own.
cat >"$work_dir/good-page.md" <<'EOF'
In PowerShell, in that folder: `.\chipsheet-dump.exe`, `./chipsheet.exe` or `.\docs\flags.md`.
EOF
# A signed module file's signature block is base64, whose runs may read as paths of the tree.
printf '%s\r\n' '' '# SIG # Begin signature block' '# MIIF+cmd/x+Tests/AB9' \
    '# SIG # End signature block' >"$work_dir/signature.txt"
changed_zip "cat '$work_dir/good.md' >>README.md && cat '$work_dir/good-page.md' >>docs/verifying.md && cat '$work_dir/signature.txt' >>Chipsheet/Chipsheet.psm1"
output=$(bash "$zip_links" "$work_dir/zips/$zip" 2>&1) || fail "good links and names: $output"

# Each case: the shell command that breaks a copy of the documents (run in it), and what the
# check must print. Lines added to a document start at the line after its last.
next() { echo $(($(wc -l <"$documents/$1") + 1)); }
path='a path of the source tree, which the zip does not hold'
file='a file of the source tree, which the zip does not hold'
while IFS='@' read -r case command expected; do
    changed_zip "$command"
    status=0
    output=$(bash "$zip_links" "$work_dir/zips/$zip" 2>&1) || status=$?
    [ "$status" = 1 ] || fail "$case: status $status, expected 1; printed: $output"
    grep -qF -- "$expected" <<<"$output" ||
        fail "$case: printed '$output', expected a line with '$expected'"
done <<CASES
the repository's README as it is@cp "$source_readme" README.md@README.md:$(grep -n '](CONTRIBUTING.md)' "$source_readme" | head -n 1 | cut -d: -f1): CONTRIBUTING.md: no such file or folder: CONTRIBUTING.md
its command of the source tree@cp "$source_readme" README.md@README.md:$(grep -n 'scripts/test' "$source_readme" | head -n 1 | cut -d: -f1): scripts/test: $path
a link to a repository file@echo '[corpus](docs/corpus.md)' >>README.md@docs/corpus.md: no such file or folder: docs/corpus.md
a wrapped link@printf '[the contributors\nguide](CONTRIBUTING.md)\n' >>README.md@README.md:$(next README.md): CONTRIBUTING.md: no such file or folder: CONTRIBUTING.md
an HTML link@echo '<a href="CONTRIBUTING.md">the guide</a>' >>README.md@README.md:$(next README.md): CONTRIBUTING.md: no such file or folder: CONTRIBUTING.md
an anchor made from a heading's source@printf '## Reading _the_ table\n[x](#reading-_the_-table)\n' >>README.md@README.md:$(($(next README.md) + 1)): #reading-_the_-table: no heading or id 'reading-_the_-table' in README.md
a page the README links left out@rm docs/flags.md@docs/flags.md: no such file or folder: docs/flags.md
an anchor that is no heading@echo '[x](#no-such-section)' >>README.md@no heading or id 'no-such-section' in README.md
a broken link in another document@echo '[x](../tests/)' >>docs/flags.md@../tests/: no such file or folder: tests
another version's zip@echo 'chipsheet-0.0.0-windows-x86_64.zip' >>README.md@the project's version is $version (--version)
no README@rm README.md@holds no README.md
a path in a code span@echo 'Replayed from \`tests/machines/i7-8700-windows10.dump\`.' >>README.md@README.md:$(next README.md): tests/machines/i7-8700-windows10.dump: $path
a path in a module file@echo '# see cmd/chipsheet/main.cpp' >>Chipsheet/Chipsheet.psm1@Chipsheet/Chipsheet.psm1:$(next Chipsheet/Chipsheet.psm1): cmd/chipsheet/main.cpp: $path
a signature block in the README@cat '$work_dir/signature.txt' >>README.md@README.md:$(($(next README.md) + 2)): cmd/x: $path
a path in the text@echo 'The corpus is in docs/corpus.md.' >>README.md@README.md:$(next README.md): docs/corpus.md: $path
a folder@echo 'The tests/ folder holds them.' >>README.md@README.md:$(next README.md): tests/: $path
a path with a wildcard@echo 'Each tests/machines/*.dump is a test.' >>README.md@README.md:$(next README.md): tests/machines/*.dump: $path
a command in a code block@printf '\n    scripts/release --verify\n' >>README.md@README.md:$(($(next README.md) + 1)): scripts/release: $path
a command in a fenced block@printf '\n\`\`\`sh\nscripts/release --verify\n\`\`\`\n' >>README.md@README.md:$(($(next README.md) + 2)): scripts/release: $path
a path from the page's own folder@echo 'Built by ../scripts/release.' >>docs/verifying.md@docs/verifying.md:$(next docs/verifying.md): ../scripts/release: $path
a path in a link's text@echo 'See [docs/releasing.md](https://example.org/).' >>docs/verifying.md@docs/verifying.md:$(next docs/verifying.md): docs/releasing.md: $path
a file name of the tree@echo 'How to work on it: CONTRIBUTING.md.' >>README.md@README.md:$(next README.md): CONTRIBUTING.md: $file
a source file in code@echo 'The table is in \`feature_tables.cpp\`.' >>docs/flags.md@docs/flags.md:$(next docs/flags.md): feature_tables.cpp: $file
a name in the notices@echo 'Built with CMakeLists.txt.' >>THIRD-PARTY-NOTICES.txt@THIRD-PARTY-NOTICES.txt:$(next THIRD-PARTY-NOTICES.txt): CMakeLists.txt: $file
a path with Windows separators@echo 'Run scripts\\release there.' >>README.md@README.md:$(next README.md): scripts\\release: $path
a hidden folder's path so@echo 'As .ci\\run does.' >>README.md@README.md:$(next README.md): .ci\\run: $path
a path from the page's own folder so@echo 'Built by ..\\scripts\\release.' >>docs/verifying.md@docs/verifying.md:$(next docs/verifying.md): ..\\scripts\\release: $path
a path in another case@echo 'See Docs/Corpus.md.' >>README.md@README.md:$(next README.md): Docs/Corpus.md: $path
a file name in another case@echo 'Read Contributing.MD first.' >>README.md@README.md:$(next README.md): Contributing.MD: $file
CASES
echo "ok: the zip's documents lead only into the zip and name nothing of the source tree that it" \
    "does not hold, and each kind of broken document fails"
