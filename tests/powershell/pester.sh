#!/usr/bin/env bash
# Runs files of the module's Pester tests with PowerShell 7.6.9 and Pester 5.7.1, as
# scripts/install-deps installs them, and fails when any of their tests fails:
#   pester.sh TEST_FILE...
# Both come through dotnet: where there is none (GitHub's debian:12 container) the tests skip,
# saying so; where dotnet is, a missing PowerShell or Pester is a failure, not a skip.
set -euo pipefail
pwsh_bin=/usr/local/lib/pwsh-7.6.9/pwsh
pester=/usr/local/share/chipsheet-test/pester/5.7.1/tools/Pester.psd1

if ! command -v dotnet >/dev/null 2>&1; then
    echo "SKIP: no dotnet here, so no PowerShell 7.6.9 or Pester 5.7.1 (scripts/install-deps)" >&2
    exit 77
fi
for needed in "$pwsh_bin" "$pester"; do
    [ -e "$needed" ] || {
        echo "FAIL: $needed is missing: run scripts/install-deps" >&2
        exit 1
    }
done

files=()
for file in "$@"; do files+=("$(realpath "$file")"); done
CHIPSHEET_PESTER=$pester CHIPSHEET_TEST_FILES=$(IFS=:; echo "${files[*]}") \
    "$pwsh_bin" -NoLogo -NoProfile -NonInteractive -Command '
        $ErrorActionPreference = "Stop"
        Import-Module $env:CHIPSHEET_PESTER
        $configuration = New-PesterConfiguration
        $configuration.Run.Path = $env:CHIPSHEET_TEST_FILES -split ":"
        $configuration.Run.Exit = $true
        $configuration.Output.Verbosity = "Detailed"
        $configuration.Output.RenderMode = "Plaintext"
        Invoke-Pester -Configuration $configuration'
