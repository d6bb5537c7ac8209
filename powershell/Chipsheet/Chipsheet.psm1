# The Chipsheet module: chipsheet's report as objects, from this machine, from many machines
# at once, or from saved text. Each part lives in a file of its own, named for what it holds.
foreach ($part in 'ReportRows', 'ProgramRun', 'ConvertFrom-Chipsheet', 'Get-Chipsheet') {
    . (Join-Path $PSScriptRoot "$part.ps1")
}
Export-ModuleMember -Function ConvertFrom-Chipsheet, Get-Chipsheet
