# The Chipsheet module's manifest; its version is the project's, which the module's tests check.
@{
    RootModule = 'Chipsheet.psm1'
    ModuleVersion = '0.1.0'
    GUID = '2ce2731e-b615-47c1-b5d3-70fc3ec28f5a'
    Author = 'The chipsheet authors'
    Copyright = 'MIT licence: see LICENSE in the release.'
    Description = "chipsheet's report of a Windows machine's processor as objects, from this machine, from many machines at once, or from saved text."
    PowerShellVersion = '5.1'
    CompatiblePSEditions = @('Desktop', 'Core')
    FunctionsToExport = @('ConvertFrom-Chipsheet', 'Get-Chipsheet')
    CmdletsToExport = @()
    VariablesToExport = @()
    AliasesToExport = @()
    FileList = @('Chipsheet.psd1', 'Chipsheet.psm1', 'ReportRows.ps1', 'ProgramRun.ps1',
        'ConvertFrom-Chipsheet.ps1', 'Get-Chipsheet.ps1')
    PrivateData = @{ PSData = @{ Tags = @('CPU', 'Processor', 'Inventory', 'Windows') } }
}
