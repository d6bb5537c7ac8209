# A program's standard output, byte for byte, as the suite's checks compare reports: what the
# program wrote, not what a PowerShell pipeline decoded.

# Writes the output of the program at Path to File; throws when it ends with a status but 0.
function Save-ProgramOutput([string] $Path, [string] $File) {
    $start = New-Object System.Diagnostics.ProcessStartInfo
    $start.FileName = $Path
    $start.UseShellExecute = $false
    $start.RedirectStandardInput = $true
    $start.RedirectStandardOutput = $true
    $process = [System.Diagnostics.Process]::Start($start)
    try {
        $process.StandardInput.Close()
        $output = [System.IO.File]::Create($File)
        try { $process.StandardOutput.BaseStream.CopyTo($output) } finally { $output.Dispose() }
        $process.WaitForExit()
        if ($process.ExitCode -ne 0) { throw "$Path ended with status $($process.ExitCode)" }
    } finally {
        $process.Dispose()
    }
}
