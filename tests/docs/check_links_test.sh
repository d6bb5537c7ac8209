#!/usr/bin/env bash
# The link check on a small repository of its own: links that resolve pass, and each kind of
# broken link fails with a line that names the document, the line and the link.
#   check_links_test.sh CHECK_LINKS
source "$(dirname "$0")/../lib/test_script.sh"
check=$1

repo=$work_dir/repo
mkdir -p "$repo/docs" "$repo/tests/machines"
echo 'project(chipsheet VERSION 1.2.3 LANGUAGES CXX)' >"$repo/CMakeLists.txt"
touch "$repo/LICENSE" "$repo/tests/machines/a.dump" "$work_dir/outside.md"
cat >"$repo/docs/guide.md" <<'EOF'
# Guide
## The `reg` tool & its search
## Step
## Step
## _Step_
## Using _it_, *twice* &amp; [linked](../LICENSE) ![logo](../LICENSE)
Underlined, `in code`
---------------------
<a id="custom-place"></a>
EOF
# A git work tree: a link resolves to what git tracks or would track, never to what it ignores,
# however real the file is.
git -C "$repo" init -q
echo '/build/' >"$repo/.gitignore"
mkdir -p "$repo/build/windows/windows-suite"
touch "$repo/build/windows/windows-suite/run.cmd"
git -C "$repo" add LICENSE
# Links of every form that resolves, and text that only looks like a link.
cat >"$repo/README.md" <<'EOF'
# Title
## Exit status
See [the guide](docs/guide.md), [its tool](docs/guide.md#the-reg-tool--its-search),
[the second step](docs/guide.md#step-1), [a place](docs/guide.md#custom-place),
[the licence](LICENSE "title"), [the corpus](tests/machines/), [here](#exit-status),
[the guide again][guide], ![a picture](LICENSE), [the web](https://example.org/x#y) and
[mail](MAILTO:someone@example.org).
Anchors come from the headings as they show: [emphasis](docs/guide.md#step-2),
[rendered](docs/guide.md#using-it-twice--linked-), [underlined](docs/guide.md#underlined-in-code).
A link may wrap: [the
guide](docs/guide.md#step), and HTML links too: <a href="docs/guide.md#custom-place">here</a>,
<a
href='LICENSE'>the licence</a>.
Code is no link: `[x](missing.md)`, `<a href="missing.md">` and `[wrapped
x](missing.md)`; the zip is chipsheet-VERSION-windows-x86_64.zip or
chipsheet-1.2.3-windows-x86_64.zip.

<p align="center">
  <img src="LICENSE" alt="a picture">
</p>

```
[y](missing-too.md)
```

[guide]: docs/guide.md
EOF
touch "$repo/CONTRIBUTING.md"

status=0
output=$("$check" "$repo" 2>&1) || status=$?
[ "$status" = 0 ] || fail "links that resolve: status $status, output: $output"

# Each case: the lines added at the top of README.md (\n between them), and the report expected
# for them.
while IFS='|' read -r lines expected; do
    { printf '%b\n' "$lines"; cat "$repo/README.md"; } >"$work_dir/README.md"
    cp "$repo/README.md" "$work_dir/README.saved"
    cp "$work_dir/README.md" "$repo/README.md"
    status=0
    output=$("$check" "$repo" 2>&1) || status=$?
    cp "$work_dir/README.saved" "$repo/README.md"
    [ "$status" = 1 ] || fail "'$lines': status $status, expected 1; printed '$output'"
    [ "$output" = "$expected" ] || fail "'$lines': printed '$output', expected '$expected'"
done <<'EOF'
[a](docs/missing.md)|README.md:1: docs/missing.md: no such file or folder: docs/missing.md
[a](docs/guide.md#no-such-heading)|README.md:1: docs/guide.md#no-such-heading: no heading or id 'no-such-heading' in docs/guide.md
[a](#no-such-heading)|README.md:1: #no-such-heading: no heading or id 'no-such-heading' in README.md
[a](docs/guide.md#step-3)|README.md:1: docs/guide.md#step-3: no heading or id 'step-3' in docs/guide.md
[a](docs/guide.md#using-_it_-twice-amp-linked-logo)|README.md:1: docs/guide.md#using-_it_-twice-amp-linked-logo: no heading or id 'using-_it_-twice-amp-linked-logo' in docs/guide.md
[the\nguide](docs/missing.md)|README.md:1: docs/missing.md: no such file or folder: docs/missing.md
Text, then\n[a wrapped\nlink](docs/guide.md#wrapped)|README.md:2: docs/guide.md#wrapped: no heading or id 'wrapped' in docs/guide.md
<a href="docs/missing.md">a</a>|README.md:1: docs/missing.md: no such file or folder: docs/missing.md
A paragraph and\n<a\n  href="../outside.md">an HTML link</a>|README.md:2: ../outside.md: leads out of the repository
<div>\n  <img alt="x"\n       src="docs/missing.png">\n</div>\n|README.md:2: docs/missing.png: no such file or folder: docs/missing.png
[a](LICENSE#top)|README.md:1: LICENSE#top: an anchor into LICENSE, which is no markdown file
[a](../outside.md)|README.md:1: ../outside.md: leads out of the repository
[a](/etc/passwd)|README.md:1: /etc/passwd: an absolute path, which resolves nowhere but on this machine
[a]()|README.md:1: : an empty link
[b]: docs/gone.md|README.md:1: docs/gone.md: no such file or folder: docs/gone.md
[a](build/windows/windows-suite/run.cmd)|README.md:1: build/windows/windows-suite/run.cmd: no file or folder that git tracks or would track: build/windows/windows-suite/run.cmd
[a](build/)|README.md:1: build/: no file or folder that git tracks or would track: build
[a](.git/config)|README.md:1: .git/config: no file or folder that git tracks or would track: .git/config
[a](CONTRIBUTING.md:the-tests)|README.md:1: CONTRIBUTING.md:the-tests: no such file or folder: CONTRIBUTING.md:the-tests
[a](docs:guide.md)|README.md:1: docs:guide.md: no such file or folder: docs:guide.md
    chipsheet-1.2.2-windows-x86_64.zip|README.md:1: 1.2.2: the project's version is 1.2.3 (CMakeLists.txt); write VERSION instead
EOF

# A missing document and one in docs/ are checked too, and named.
echo '[a](nowhere.md)' >"$repo/docs/other.md"
rm "$repo/CONTRIBUTING.md"
status=0
output=$("$check" "$repo" 2>&1) || status=$?
expected='CONTRIBUTING.md: no such document
docs/other.md:1: nowhere.md: no such file or folder: docs/nowhere.md'
[ "$status" = 1 ] && [ "$output" = "$expected" ] ||
    fail "documents: status $status, printed '$output', expected '$expected'"

# With --version, that is the project's version, and ROOT needs no CMakeLists.txt: an unpacked
# release zip has none.
rm "$repo/CMakeLists.txt"
status=0
output=$("$check" --version 1.2.3 "$repo" README.md 2>&1) || status=$?
[ "$status" = 0 ] || fail "--version 1.2.3: status $status, output: $output"
status=0
output=$("$check" --version 1.2.4 "$repo" README.md 2>&1) || status=$?
expected="README.md:16: 1.2.3: the project's version is 1.2.4 (--version); write VERSION instead"
[ "$status" = 1 ] && [ "$output" = "$expected" ] ||
    fail "--version 1.2.4: status $status, printed '$output', expected '$expected'"

# Outside a git work tree, an unpacked release zip say, every file under ROOT is one to link to.
cp -r "$repo" "$work_dir/unpacked"
rm -rf "$work_dir/unpacked/.git"
echo '[the batch file](build/windows/windows-suite/run.cmd)' >>"$work_dir/unpacked/README.md"
status=0
output=$("$check" --version 1.2.3 "$work_dir/unpacked" README.md 2>&1) || status=$?
[ "$status" = 0 ] || fail "a file of an unpacked zip: status $status, output: $output"
