# The release zip installed as its README says, in whichever edition runs this script
# (Windows PowerShell 5.1 or PowerShell 7), then used as a user would: on Windows only.
#
#   Install-FromReadme.ps1 -Release FOLDER [-Program PATH]
#
# FOLDER holds the one release zip. Its README's install lines (FencedBlocks.ps1 says which)
# run as they are written, in FOLDER, so under the zip's name as the README gives it. Then a
# new process of this edition, with the module path it finds by itself and the path a new
# sign-in would have (the machine's and the user's, from the registry), runs Import-Module
# Chipsheet by name and Get-Chipsheet: its object must be the one the output of Program (the
# suite's chipsheet.exe) makes. Prints one line per check and a summary (Checks.ps1); exits with
# status 1 when a check failed or none passed.
param(
    [Parameter(Mandatory = $true)] [string] $Release,
    [string] $Program
)
$ErrorActionPreference = 'Stop'
# The defaults, beside this script.
if (-not $Program) { $Program = Join-Path (Split-Path $PSScriptRoot -Parent) 'chipsheet.exe' }
. (Join-Path $PSScriptRoot 'Checks.ps1')
. (Join-Path $PSScriptRoot 'FencedBlocks.ps1')
. (Join-Path $PSScriptRoot 'ProgramOutput.ps1')
# The suite's module, for the object the installed one must give; the new session never sees it.
Import-Module (Join-Path $PSScriptRoot 'Chipsheet\Chipsheet.psd1') -Force
Add-Type -AssemblyName System.IO.Compression.FileSystem

$Release = (Resolve-Path -LiteralPath $Release).ProviderPath
$scratch = Join-Path ([System.IO.Path]::GetTempPath()) ("chipsheet-install-" + [guid]::NewGuid())
$null = New-Item -ItemType Directory $scratch

# The text of one file of a zip.
function Read-ZipEntry([string] $Zip, [string] $Name) {
    $archive = [System.IO.Compression.ZipFile]::OpenRead($Zip)
    try {
        $entry = $archive.GetEntry($Name)
        if (-not $entry) { throw "$Zip holds no $Name" }
        $reader = New-Object System.IO.StreamReader ($entry.Open(), (New-Object System.Text.UTF8Encoding $false))
        try { $reader.ReadToEnd() } finally { $reader.Dispose() }
    } finally {
        $archive.Dispose()
    }
}

# This edition's program, started as a new console would start it: the module path it makes by
# itself, and the path from the registry. Its standard output as UTF-8 text, and its status.
function Invoke-NewSession([string] $Script) {
    $start = New-Object System.Diagnostics.ProcessStartInfo
    # The edition's own program, which this process may only host.
    $start.FileName = Join-Path $PSHOME 'powershell.exe'
    if ($PSVersionTable.PSEdition -eq 'Core') {
        $start.FileName = Join-Path $PSHOME 'pwsh'
        if ([System.Environment]::OSVersion.Platform -eq 'Win32NT') { $start.FileName += '.exe' }
    }
    $encoded = [Convert]::ToBase64String([System.Text.Encoding]::Unicode.GetBytes($Script))
    $start.Arguments = "-NoLogo -NoProfile -NonInteractive -OutputFormat Text -EncodedCommand $encoded"
    $start.UseShellExecute = $false
    $start.RedirectStandardInput = $true
    $start.RedirectStandardOutput = $true
    $start.RedirectStandardError = $true
    $start.StandardOutputEncoding = New-Object System.Text.UTF8Encoding $false
    $start.StandardErrorEncoding = New-Object System.Text.UTF8Encoding $false
    $start.EnvironmentVariables.Remove('PSModulePath')
    $start.EnvironmentVariables['PATH'] = @('Machine', 'User' | ForEach-Object {
        [System.Environment]::ExpandEnvironmentVariables([string] [System.Environment]::GetEnvironmentVariable('Path', $_))
    }) -join ';'
    $process = [System.Diagnostics.Process]::Start($start)
    try {
        $process.StandardInput.Close()
        $errorText = $process.StandardError.ReadToEndAsync()
        $output = $process.StandardOutput.ReadToEnd()
        $process.WaitForExit()
        @{ Output = $output; Error = $errorText.Result; ExitCode = $process.ExitCode }
    } finally {
        $process.Dispose()
    }
}

$run = New-CheckRun
try {
    $zips = @(Get-ChildItem -LiteralPath $Release -Filter '*.zip')
    $lines = $null
    Invoke-Check $run 'the zip''s README has its install lines' {
        Assert-Equal $zips.Count 1 "zips in $Release"
        $script:lines = @(Get-InstallLines (Read-ZipEntry $zips[0].FullName 'README.md'))
    }

    Invoke-Check $run 'the README''s install lines run in the zip''s folder' {
        Assert-True $lines 'install lines to run'
        Write-Host ($lines -join "`n")
        Push-Location -LiteralPath $Release
        try {
            & ([scriptblock]::Create($lines -join "`n"))
        } finally {
            Pop-Location
        }
    }

    Invoke-Check $run 'a new session imports Chipsheet by name, and Get-Chipsheet gives the object of the program''s own output' {
        $captured = Join-Path $scratch 'report.txt'
        Save-ProgramOutput $Program $captured
        $expected = @(ConvertFrom-Chipsheet -Path $captured -ComputerName ([System.Environment]::MachineName) |
            ConvertTo-Csv -NoTypeInformation)
        $session = Invoke-NewSession @'
$ErrorActionPreference = 'Stop'
[Console]::OutputEncoding = New-Object System.Text.UTF8Encoding $false
Import-Module Chipsheet
(Get-Module Chipsheet).ModuleBase
Get-Chipsheet | ConvertTo-Csv -NoTypeInformation
'@
        Assert-Equal $session.ExitCode 0 "the new session's exit status ($($session.Error))"
        $said = @($session.Output -split '\r?\n' | Where-Object { $_ -ne '' })
        Write-Host "the new session's module: $($said[0])"
        Assert-True ($said.Count -ge 2) "the new session's module and object ($($session.Output))"
        Assert-True (-not $said[0].StartsWith($PSScriptRoot)) "the module is the installed one, not the suite's"
        Assert-Equal $said[1..($said.Count - 1)] $expected 'the object as CSV'
    }
} finally {
    Remove-Item -Recurse -Force $scratch
}
Write-CheckSummary $run
exit (Get-CheckStatus $run)
