#!/usr/bin/env bash
# The suite's test of the PowerShell module (powershell/Test-Module.ps1 of the staged folder),
# as the Windows runners run it, but in PowerShell 7 here, on the suite's chipsheet.exe under
# Wine: every check passes but the one through WinRM, which is skipped with its reason, since
# there is no WinRM here; the summary counts them. Skips where there is no dotnet, and so no
# PowerShell (scripts/install-deps).
source "$(dirname "$0")/../e2e/lib/common.sh"
source "$(dirname "$0")/../powershell/wine_programs.sh"
: "${CHIPSHEET_SUITE_DIR:?}"

command -v dotnet >/dev/null 2>&1 || skip "no dotnet here, so no PowerShell (scripts/install-deps)"
pwsh=/usr/local/bin/pwsh
[ -x "$pwsh" ] || fail "$pwsh is missing: run scripts/install-deps"

write_wine_program "$work_dir"
reports=$(find "$CHIPSHEET_SUITE_DIR/powershell/reports" -name '*.txt' | wc -l)
[ "$reports" -ge 2 ] || fail "the suite holds $reports reports of the corpus"

status=0
"$pwsh" -NoLogo -NoProfile -NonInteractive -File "$CHIPSHEET_SUITE_DIR/powershell/Test-Module.ps1" \
    -Program "$work_dir/bin/chipsheet" >"$work_dir/out" 2>"$work_dir/err" </dev/null || status=$?
output=$(cat "$work_dir/out" "$work_dir/err")
expect_equal "$status" 0 "exit status of Test-Module.ps1; its output:"$'\n'"$output"
checks=$((2 + reports + 1))
expect_equal "$(tail -n 1 "$work_dir/out")" "$checks passed, 0 failed, 1 skipped" \
    "last line; the output:"$'\n'"$output"
expect_equal "$(grep -c '^pass: ' "$work_dir/out")" "$checks" "lines of passed checks"
grep -q -x -F "skip: Get-Chipsheet -ComputerName localhost runs the program through WinRM: WinRM is Windows' own: this is no Windows" "$work_dir/out" ||
    fail "no skip of WinRM with its reason; the output:"$'\n'"$output"
