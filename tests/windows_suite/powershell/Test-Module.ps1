# The Chipsheet module as the suite stages it (Chipsheet\ beside this script), in whichever
# edition runs this script: Windows PowerShell 5.1 or PowerShell 7.
#
#   Test-Module.ps1 [-Program PATH] [-Reports FOLDER]
#
# Program (the suite's chipsheet.exe by default) is run by Get-Chipsheet -Path and, apart, by
# this script with its output taken as bytes; the object must be the one that output makes,
# so no live value is compared with a fixed one. Reports (reports\ beside this script) holds
# reports of the corpus as text, each of which must give one object whose properties say what
# its rows say, and which Export-Csv writes with every column and every flag name. A missing
# program must give Get-Chipsheet's named error. Last, Get-Chipsheet through WinRM to this
# machine itself, after Enable-PSRemoting; where WinRM cannot be had (not Windows, or it
# refuses), that check is a skip that says why. Prints one line per check and a summary
# (Checks.ps1); exits with status 1 when a check failed or none passed.
param(
    [string] $Program,
    [string] $Reports
)
$ErrorActionPreference = 'Stop'
# The defaults, beside this script.
if (-not $Program) { $Program = Join-Path (Split-Path $PSScriptRoot -Parent) 'chipsheet.exe' }
if (-not $Reports) { $Reports = Join-Path $PSScriptRoot 'reports' }
. (Join-Path $PSScriptRoot 'Checks.ps1')
. (Join-Path $PSScriptRoot 'ProgramOutput.ps1')
Import-Module (Join-Path $PSScriptRoot 'Chipsheet\Chipsheet.psd1') -Force

$machine = [System.Environment]::MachineName
$onWindows = [System.Environment]::OSVersion.Platform -eq 'Win32NT'
$scratch = Join-Path ([System.IO.Path]::GetTempPath()) ("chipsheet-module-" + [guid]::NewGuid())
$null = New-Item -ItemType Directory $scratch

# The module's property for each row of a report; cache rows of other labels go to OtherCaches.
$rowProperties = @{
    'Architecture' = 'Architecture'; 'CPU(s)' = 'CPUs'; 'Vendor ID' = 'VendorID'
    'Model name' = 'ModelName'; 'CPU family' = 'CPUFamily'; 'Model' = 'Model'
    'Stepping' = 'Stepping'; 'Socket(s)' = 'Sockets'; 'Core(s)' = 'Cores'
    'Core(s) per socket' = 'CoresPerSocket'; 'Thread(s) per core' = 'ThreadsPerCore'
    'NUMA node(s)' = 'NUMANodes'; 'CPU max MHz' = 'CPUMaxMHz'; 'L1d cache' = 'L1dCache'
    'L1i cache' = 'L1iCache'; 'L2 cache' = 'L2Cache'; 'L3 cache' = 'L3Cache'
    'Virtualization' = 'Virtualization'; 'Hypervisor' = 'Hypervisor'; 'Flags' = 'Flags'
}

function ConvertTo-CsvLines($Objects) {
    @($Objects | ConvertTo-Csv -NoTypeInformation)
}

# A report's rows: label and value, at the layout every row has.
function Get-ReportRows([string] $File) {
    $text = [System.IO.File]::ReadAllText($File, (New-Object System.Text.UTF8Encoding $false))
    foreach ($line in ($text.TrimEnd("`n") -split "`n")) {
        @{ Label = $line.Substring(0, 20).TrimEnd(' ').TrimEnd(':'); Value = $line.Substring(21) }
    }
}

# What a property must hold for a row's value, as text: unknown is no value.
function Get-ExpectedText([string] $Value) {
    if ($Value -ceq 'unknown') { return '' }
    $Value
}

$run = New-CheckRun
try {
    $captured = Join-Path $scratch 'report.txt'
    Save-ProgramOutput $Program $captured
    $expected = ConvertTo-CsvLines (ConvertFrom-Chipsheet -Path $captured -ComputerName $machine)

    Invoke-Check $run 'Get-Chipsheet -Path gives the object of the program''s own output' {
        $errors = $null
        $objects = @(Get-Chipsheet -Path $Program -ErrorAction SilentlyContinue -ErrorVariable errors)
        Assert-Equal @($errors).Count 0 "errors ($errors)"
        Assert-Equal $objects.Count 1 'objects'
        Assert-Equal $objects[0].ComputerName $machine 'ComputerName'
        Assert-True ($objects[0].CPUs -is [int]) 'CPUs is a whole number'
        Assert-Equal (ConvertTo-CsvLines $objects) $expected 'the object as CSV'
    }

    Invoke-Check $run 'Get-Chipsheet -Path to a missing program gives an error that names the machine and why' {
        $missing = Join-Path $scratch 'none\chipsheet.exe'
        $errors = $null
        $objects = @(Get-Chipsheet -Path $missing -ErrorAction SilentlyContinue -ErrorVariable errors)
        Assert-Equal $objects.Count 0 'objects'
        Assert-Equal @($errors).Count 1 'errors'
        Assert-Equal $errors[0].FullyQualifiedErrorId 'ChipsheetNotRun,Get-Chipsheet' 'the error''s id'
        Assert-Equal $errors[0].TargetObject $machine 'the error''s target'
        $full = $ExecutionContext.SessionState.Path.GetUnresolvedProviderPathFromPSPath($missing)
        Assert-Equal $errors[0].Exception.Message "${machine}: no program at '$full'" 'the message'
    }

    # Those with fewer rows first, so that Export-Csv's columns do not come from a full report.
    $files = @(Get-ChildItem -Path $Reports -Filter '*.txt' | Sort-Object { @(Get-ReportRows $_.FullName).Count }, Name)
    $objects = New-Object System.Collections.Generic.List[object]
    foreach ($file in $files) {
        Invoke-Check $run "ConvertFrom-Chipsheet on $($file.Name) gives one object that says what its rows say" {
            $errors = $null
            $made = @(ConvertFrom-Chipsheet -Path $file.FullName -ComputerName $file.BaseName -ErrorAction SilentlyContinue -ErrorVariable errors)
            Assert-Equal @($errors).Count 0 "errors ($errors)"
            Assert-Equal $made.Count 1 'objects'
            $object = $made[0]
            $objects.Add($object)
            foreach ($row in Get-ReportRows $file.FullName) {
                $property = $rowProperties[$row.Label]
                if (-not $property) {
                    Assert-True (@($object.OtherCaches -split '; ') -ccontains "$($row.Label): $($row.Value)") "OtherCaches holds the row $($row.Label)"
                    continue
                }
                $value = $object.$property
                Assert-Equal "$value" (Get-ExpectedText $row.Value) $property
                if ($row.Value -match '^[0-9]+$' -and $property -ne 'Architecture') {
                    Assert-True ($value -is [int]) "$property is a whole number"
                }
                if ($row.Value -ceq 'mixed') { Assert-True $value.IsMixed "$property is mixed" }
            }
            Assert-Equal ($object.Flags -join ' ') (@(Get-ReportRows $file.FullName | Where-Object { $_.Label -eq 'Flags' } | ForEach-Object { $_.Value }) -join ' ') 'Flags'
        }
    }

    Invoke-Check $run 'Export-Csv of the reports keeps every column and every flag name' {
        Assert-True ($objects.Count -ge 2) "reports of the corpus in $Reports"
        $csv = Join-Path $scratch 'machines.csv'
        $objects | Export-Csv -Path $csv -NoTypeInformation -Encoding UTF8
        $imported = @(Import-Csv -Path $csv -Encoding UTF8)
        Assert-Equal $imported.Count $objects.Count 'rows of the CSV'
        for ($index = 0; $index -lt $objects.Count; $index++) {
            $object = $objects[$index]
            $names = @($object.PSObject.Properties | ForEach-Object { $_.Name })
            Assert-Equal @($imported[$index].PSObject.Properties | ForEach-Object { $_.Name }) $names 'the columns'
            foreach ($name in $names) {
                # The value's text, as a string interpolation gives it: a list's items joined.
                $value = $object.$name
                Assert-Equal $imported[$index].$name "$value" "$($object.ComputerName)'s $name"
            }
            Assert-Equal @($imported[$index].Flags -split ' ' | Where-Object { $_ }) @($object.Flags | Where-Object { $_ }) "$($object.ComputerName)'s flag names"
        }
    }

    Invoke-Check $run 'Get-Chipsheet -ComputerName localhost runs the program through WinRM' {
        if (-not $onWindows) { Skip-Check 'WinRM is Windows'' own: this is no Windows' }
        try {
            $null = Enable-PSRemoting -Force -SkipNetworkProfileCheck -ErrorAction Stop
            $null = Invoke-Command -ComputerName localhost -ScriptBlock { 1 } -ErrorAction Stop
        } catch {
            Skip-Check "no WinRM session to this machine: $($_.Exception.Message)"
        }
        $errors = $null
        $remote = @(Get-Chipsheet -ComputerName localhost -Path $Program -ErrorAction SilentlyContinue -ErrorVariable errors)
        Assert-Equal @($errors).Count 0 "errors ($errors)"
        Assert-Equal (ConvertTo-CsvLines $remote) (ConvertTo-CsvLines (ConvertFrom-Chipsheet -Path $captured -ComputerName localhost)) 'the object as CSV'
    }
} finally {
    Remove-Item -Recurse -Force $scratch
}
Write-CheckSummary $run
exit (Get-CheckStatus $run)
