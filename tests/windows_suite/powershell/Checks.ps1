# The few assertions of the suite's PowerShell scripts, which run on machines that have only
# what Windows brings (Windows PowerShell 5.1's own Pester is 3.4): each check prints one line,
# "pass: NAME", "fail: NAME: WHY" or "skip: NAME: WHY", and the run's summary says how many
# of each; a skip is never counted as a pass.

function New-CheckRun {
    [pscustomobject]@{ Passed = 0; Failed = 0; Skipped = 0 }
}

# Runs one check: any error or exception of its block fails it.
function Invoke-Check($Run, [string] $Name, [scriptblock] $Check) {
    try {
        $ErrorActionPreference = 'Stop'
        $null = & $Check
        $Run.Passed++
        Write-Output "pass: $Name"
    } catch {
        if ($_.Exception.Data['CheckSkipped']) {
            $Run.Skipped++
            Write-Output "skip: ${Name}: $($_.Exception.Message)"
            return
        }
        $Run.Failed++
        Write-Output "fail: ${Name}: $($_.Exception.Message) ($($_.InvocationInfo.PositionMessage -replace '\s+', ' '))"
    }
}

# A check that cannot be made here, and why; Invoke-Check tells it from a failure by its mark.
function Skip-Check([string] $Reason) {
    $exception = New-Object System.Exception $Reason
    $exception.Data['CheckSkipped'] = $true
    throw $exception
}

function Assert-Equal($Actual, $Expected, [string] $What) {
    $left = @($Actual) -join "`n"
    $right = @($Expected) -join "`n"
    if (@($Actual).Count -ne @($Expected).Count -or $left -cne $right) {
        throw "${What}: expected`n$right`nbut got`n$left"
    }
}

function Assert-True($Condition, [string] $What) {
    if (-not $Condition) { throw $What }
}

function Write-CheckSummary($Run) {
    Write-Output "$($Run.Passed) passed, $($Run.Failed) failed, $($Run.Skipped) skipped"
}

# The status to exit with: 1 when a check failed or none passed.
function Get-CheckStatus($Run) {
    if ($Run.Failed -gt 0 -or $Run.Passed -eq 0) { return 1 }
    0
}
