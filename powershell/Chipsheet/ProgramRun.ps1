# How the program is found and run on a machine: here, or on another machine through
# Invoke-Command, which sends this script block as text, so it uses nothing of the module.
# It returns the program's output, decoded as the UTF-8 bytes the program writes, its exit
# status and what it wrote to standard error, or in Problem why it did not run; the caller makes
# the object or the error. It never copies the program anywhere.
$ChipsheetProgramRun = {
    param([string] $Path, [string] $Beside)
    if ($Path) {
        # Relative to PowerShell's location, which a started process does not share.
        $program = $ExecutionContext.SessionState.Path.GetUnresolvedProviderPathFromPSPath($Path)
        if (-not [System.IO.File]::Exists($program)) {
            return [pscustomobject]@{ Problem = "no program at '$program'" }
        }
    } elseif ($Beside -and [System.IO.File]::Exists($Beside)) {
        $program = $Beside
    } else {
        $command = Get-Command -Name chipsheet -CommandType Application -ErrorAction SilentlyContinue |
            Select-Object -First 1
        if (-not $command) { return [pscustomobject]@{ Problem = 'chipsheet was not found on the path' } }
        $program = $command.Source
        if (-not $program) { $program = $command.Path }
    }
    $start = New-Object System.Diagnostics.ProcessStartInfo
    $start.FileName = $program
    $start.UseShellExecute = $false
    $start.CreateNoWindow = $true
    $start.RedirectStandardInput = $true
    $start.RedirectStandardOutput = $true
    $start.RedirectStandardError = $true
    $start.StandardOutputEncoding = New-Object System.Text.UTF8Encoding $false
    $start.StandardErrorEncoding = New-Object System.Text.UTF8Encoding $false
    try {
        $process = [System.Diagnostics.Process]::Start($start)
    } catch {
        return [pscustomobject]@{ Problem = "could not start '$program': $($_.Exception.InnerException.Message)" }
    }
    try {
        $process.StandardInput.Close()
        # Both streams are read at once, so that neither can fill up and stall the program.
        $errorText = $process.StandardError.ReadToEndAsync()
        $output = $process.StandardOutput.ReadToEnd()
        $process.WaitForExit()
        [pscustomobject]@{
            Program = $program
            Output = $output
            Error = $errorText.Result
            ExitCode = $process.ExitCode
            Problem = $null
        }
    } finally {
        $process.Dispose()
    }
}
