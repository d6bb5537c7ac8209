#!/usr/bin/env bash
# The code block check on a small tree of its own: a README whose blocks are fenced, marked and
# runnable as they should be passes, and each block the check must refuse fails it with a line
# that names the document, the line and what is wrong: blocks it cannot classify, and, run by
# pwsh, a block that does not parse, one whose command fails, one that reads a variable never
# set and one whose native command fails. Where pwsh is missing the check fails on a machine
# with dotnet and is skipped elsewhere; so is this test's part that runs pwsh.
#   check_code_blocks_test.sh CHECK_CODE_BLOCKS
source "$(dirname "$0")/../lib/test_script.sh"
check=$1
export CHIPSHEET_VERSION=1.2.3
unset CHIPSHEET_EXE CHIPSHEET_DUMP_EXE

tree=$work_dir/tree
mkdir -p "$tree/docs"
touch "$tree/CONTRIBUTING.md"
echo '# A page' >"$tree/docs/page.md"
# The README that passes: a block of each language, a block that needs Windows behind the
# marker, and one that runs, naming the zip as the documents name it.
cat >"$work_dir/good.md" <<'EOF'
# Good

```text
Architecture:        amd64
```

```sh
scripts/run
```

```bat
cmd /c "chipsheet > report.txt"
```

- In a list:

  ```powershell
  $name = 'chipsheet-VERSION-windows-x86_64.zip'
  if (-not (Select-String -SimpleMatch $name SHA256SUMS)) { throw "SHA256SUMS names no $name" }
  Expand-Archive $name unpacked
  Get-Item unpacked/README.md | Out-Null
  ```

<!-- needs Windows -->
```powershell
Unblock-File chipsheet-VERSION-windows-x86_64.zip
Get-AuthenticodeSignature .\chipsheet.exe
```

EOF
good_lines=$(wc -l <"$work_dir/good.md")

# check_case CASE OPTION APPENDED STATUS EXPECTED: the good README with APPENDED after it (\n a
# line end) fails the check run with OPTION (- for none) with STATUS and a line with EXPECTED.
check_case() {
    local case=$1 option=$2 appended=$3 status=$4 expected=$5 actual=0 output
    cp "$work_dir/good.md" "$tree/README.md"
    printf '%b\n' "$appended" >>"$tree/README.md"
    [ "$option" = - ] && option=
    output=$("$check" $option "$tree" 2>&1) || actual=$?
    [ "$actual" = "$status" ] || fail "$case: status $actual, expected $status; printed: $output"
    grep -qF -- "$expected" <<<"$output" ||
        fail "$case: printed '$output', expected a line with '$expected'"
}

cp "$work_dir/good.md" "$tree/README.md"
output=$("$check" "$tree" 2>&1) || fail "the good README: $output"

# Lines appended start at the line after the good README's last one; a case's block starts on
# the second appended line.
at=README.md:$((good_lines + 2))
while IFS='|' read -r case appended expected; do
    check_case "$case" - "$appended" 1 "$expected"
done <<CASES
an indented block|\n    Get-Chipsheet|$at: an indented code block
a fence without a language|\n\`\`\`\nGet-Chipsheet\n\`\`\`|$at: a block of language '', not one of
a language of no shell named|\n\`\`\`ps1\nGet-Chipsheet\n\`\`\`|$at: a block of language 'ps1'
the marker before a cmd block|\n<!-- needs Windows -->\n\`\`\`bat\nver\n\`\`\`|$at: <!-- needs Windows --> is not on the line right before a powershell block's fence
the marker a line away from its block|\n<!-- needs Windows -->\n\n\`\`\`powershell\nGet-Chipsheet\n\`\`\`|$at: <!-- needs Windows --> is not on the line right before
the marker with nothing after it|\n<!-- needs Windows -->|$at: <!-- needs Windows --> is not on the line right before
another comment before a block|\n<!-- needs windows -->\n\`\`\`powershell\nGet-Chipsheet\n\`\`\`|$at: a comment right before a block that is not <!-- needs Windows -->
a misspelled marker on its own|\n<!-- Needs Windows. -->\n\nText.|$at: a marker not written as <!-- needs Windows -->
the marker inside a paragraph|\nText <!-- needs Windows --> more text.|$at: <!-- needs Windows --> inside a paragraph
CASES

# Where pwsh is missing: a stand-in dotnet, or none, on a path without pwsh.
mkdir -p "$work_dir/with-dotnet" "$work_dir/without"
printf '#!/bin/sh\nexit 0\n' >"$work_dir/with-dotnet/dotnet"
chmod +x "$work_dir/with-dotnet/dotnet"
cp "$work_dir/good.md" "$tree/README.md"
for case in "with-dotnet 1 pwsh is missing on a machine with dotnet" \
    "without 77 skipped: no pwsh here, and no dotnet"; do
    read -r path status expected <<<"$case"
    actual=0
    output=$(PATH=$work_dir/$path "$check" --powershell "$tree" 2>&1) || actual=$?
    [ "$actual" = "$status" ] || fail "$path: status $actual, expected $status; printed: $output"
    grep -qF -- "$expected" <<<"$output" || fail "$path: printed '$output', expected '$expected'"
done

if ! command -v pwsh >/dev/null; then
    command -v dotnet >/dev/null && fail "pwsh is missing on a machine with dotnet, which can run it"
    echo "skipped: no pwsh here, and no dotnet to run it; the blocks were classified, not run" >&2
    exit 77
fi
output=$("$check" --powershell "$tree" 2>&1) ||
    fail "the good README's blocks do not parse and run: $output"
while IFS='|' read -r case appended expected; do
    check_case "$case" --powershell "$appended" 1 "$expected"
done <<CASES
a block that does not parse|\n<!-- needs Windows -->\n\`\`\`powershell\nif (\$true {\n\`\`\`|README.md:$((good_lines + 3)): PowerShell's parser: 1: Missing closing ')'
a command that fails|\n\`\`\`powershell\nGet-Item no-such-file\n\`\`\`|$at: run in pwsh: exit status 1: Get-Item:
a variable never set|\n\`\`\`powershell\n\$name = 'x'; "\$nme"\n\`\`\`|The variable '\$nme' cannot be retrieved because it has not been set
a native command that fails|\n\`\`\`powershell\nsh -c 'exit 3'\n\`\`\`|$at: run in pwsh: exit status 1:
CASES
echo "ok: the good README's blocks are classified, parse and run, and each bad block fails"
