# ConvertFrom-Chipsheet, and the error it and Get-Chipsheet give for text that is no report.

# Writes one object per report of the text, or for each report that is none an error that
# names its source (the machine or the file) and what was wrong.
function Write-ChipsheetObjects($Cmdlet, [string[]] $Text, [string] $ComputerName, [string] $Source) {
    $reports = Split-ChipsheetReports $Text
    if ($reports.Count -eq 0 -or ($reports.Count -eq 1 -and $reports[0].Count -eq 1 -and
            $reports[0][0].Trim() -eq '')) {
        Write-ChipsheetError $Cmdlet $Source 'no chipsheet report: the text is empty' 'ChipsheetNoReport'
        return
    }
    foreach ($lines in $reports) {
        $result = ConvertFrom-ChipsheetReportLines $lines.ToArray() $ComputerName
        if ($result.Object) {
            $result.Object
        } else {
            $id = 'ChipsheetNoReport'
            if ($result.Failed) { $id = 'ChipsheetFailed' }
            Write-ChipsheetError $Cmdlet $Source $result.Problem $id
        }
    }
}

function Write-ChipsheetError($Cmdlet, [string] $Source, [string] $Message, [string] $Id,
        [System.Management.Automation.ErrorCategory] $Category = 'InvalidData') {
    $exception = New-Object System.InvalidOperationException "${Source}: $Message"
    $record = New-Object System.Management.Automation.ErrorRecord $exception, $Id, $Category, $Source
    $Cmdlet.WriteError($record)
}

function ConvertFrom-Chipsheet {
    <#
    .SYNOPSIS
    Makes an object of a chipsheet report.

    .DESCRIPTION
    Reads the text that chipsheet prints, from the pipeline (lines, or strings of many lines), a
    string or a file, and writes one object per report, with these properties in this order:
    ComputerName, Architecture, CPUs, VendorID, ModelName, CPUFamily, Model, Stepping, Sockets,
    Cores, CoresPerSocket, ThreadsPerCore, NUMANodes, CPUMaxMHz, L1dCache, L1iCache, L2Cache,
    L3Cache, OtherCaches, Virtualization, Hypervisor, Flags.

    Every object has every property: a row the report leaves out gives $null, so Export-Csv of
    many objects keeps every column whichever comes first.

    - Counts and numbers (CPUs, CPUFamily, Model, Stepping, Sockets, Cores, CoresPerSocket,
      ThreadsPerCore, NUMANodes, CPUMaxMHz) are integers, so that Where-Object and Sort-Object
      compare numbers. A row that says unknown gives $null.
    - CoresPerSocket and ThreadsPerCore say mixed when the counts do not divide evenly (a hybrid
      processor, or a process limited to some processors). That value holds no number: it is
      a list of one item that shows as {mixed} in a table and as mixed in text and in
      Export-Csv, and that no comparison selects, so neither Where-Object ThreadsPerCore -ge 2
      nor -lt 2 picks such a machine (nor does -eq or -ne). Unknown is $null instead. Its
      IsMixed property is $true: find such machines with
      Where-Object { $_.ThreadsPerCore.IsMixed }.
    - The cache properties hold the text the row prints ("1.5 MiB"). Cache rows of another
      level or kind than L1d, L1i, L2 and L3 (such as "L4 cache" or "L1 cache") are kept in
      OtherCaches as they print, "L4 cache: 128.0 MiB", joined with "; ".
    - Flags is the list of names: -contains 'avx2' works, and Export-Csv writes the names
      with a space between them.
    - Vendor ID and Model name that say unknown give $null.

    The report begins with its Architecture row; text that holds several reports gives one
    object for each. Text that is no report, and the line "failed to collect CPU info: ..."
    that chipsheet prints when it cannot read the processor's topology, give an error that
    says what was wrong, and no object.

    .PARAMETER InputObject
    The report's text: lines, or strings that hold many lines.

    .PARAMETER Path
    Files that hold reports, as UTF-8 (as chipsheet writes its output).

    .PARAMETER ComputerName
    The name of the machine the report comes from, for the ComputerName property; $null when
    not given.

    .EXAMPLE
    chipsheet | ConvertFrom-Chipsheet

    The report of this machine as an object. Windows PowerShell 5.1 decodes a program's output
    in the console's code page, which changes characters beyond ASCII of the UTF-8 the program
    writes; Get-Chipsheet reads it as UTF-8 in either edition.

    .EXAMPLE
    ConvertFrom-Chipsheet -Path .\reports\pc1.txt -ComputerName pc1

    The report saved in a file, with the name of the machine it came from.

    .EXAMPLE
    Get-ChildItem .\reports\*.txt | ForEach-Object { ConvertFrom-Chipsheet -Path $_.FullName -ComputerName $_.BaseName } | Where-Object Flags -contains 'avx2'

    The saved reports whose processors have AVX2.

    .OUTPUTS
    Chipsheet.Processor
    #>
    [CmdletBinding(DefaultParameterSetName = 'Text')]
    [OutputType('Chipsheet.Processor')]
    param(
        [Parameter(ParameterSetName = 'Text', Mandatory = $true, Position = 0, ValueFromPipeline = $true)]
        [AllowEmptyString()]
        [AllowEmptyCollection()]
        [string[]] $InputObject,

        [Parameter(ParameterSetName = 'File', Mandatory = $true)]
        [string[]] $Path,

        [string] $ComputerName
    )
    begin {
        $text = New-Object System.Collections.Generic.List[string]
    }
    process {
        if ($PSCmdlet.ParameterSetName -eq 'File') {
            foreach ($file in $Path) {
                $full = $ExecutionContext.SessionState.Path.GetUnresolvedProviderPathFromPSPath($file)
                if (-not [System.IO.File]::Exists($full)) {
                    Write-ChipsheetError $PSCmdlet $full 'no such file' 'ChipsheetNoFile' 'ObjectNotFound'
                    continue
                }
                $content = [System.IO.File]::ReadAllText($full, (New-Object System.Text.UTF8Encoding $false))
                $source = $full
                if ($ComputerName) { $source = $ComputerName }
                Write-ChipsheetObjects $PSCmdlet @($content) $ComputerName $source
            }
        } else {
            foreach ($piece in $InputObject) { $text.Add($piece) }
        }
    }
    end {
        if ($PSCmdlet.ParameterSetName -eq 'Text') {
            $source = 'the text'
            if ($ComputerName) { $source = $ComputerName }
            Write-ChipsheetObjects $PSCmdlet $text.ToArray() $ComputerName $source
        }
    }
}
