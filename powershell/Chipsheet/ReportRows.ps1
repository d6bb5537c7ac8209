# The report's rows and the object made of one report: which row fills which property, and how
# its value becomes the property's value. Every object has every property, in this order, so
# that Export-Csv of many machines keeps every column whichever machine comes first.

# Each row of the report: its label, the property it fills and the kind of its value. Rows 1 to
# 12 are in every report; the others appear only when their fact is known.
#   Text     the text, $null for "unknown"
#   Number   an integer, $null for "unknown"
#   Ratio    an integer, $null for "unknown", the mixed value for "mixed"
#   Size     the text the row prints ("1.5 MiB")
#   Flags    the names, as a list that exports as the row's text
$ChipsheetRows = @(
    @{ Label = 'Architecture'; Property = 'Architecture'; Kind = 'Text'; Always = $true }
    @{ Label = 'CPU(s)'; Property = 'CPUs'; Kind = 'Number'; Always = $true }
    @{ Label = 'Vendor ID'; Property = 'VendorID'; Kind = 'Text'; Always = $true }
    @{ Label = 'Model name'; Property = 'ModelName'; Kind = 'Text'; Always = $true }
    @{ Label = 'CPU family'; Property = 'CPUFamily'; Kind = 'Number'; Always = $true }
    @{ Label = 'Model'; Property = 'Model'; Kind = 'Number'; Always = $true }
    @{ Label = 'Stepping'; Property = 'Stepping'; Kind = 'Number'; Always = $true }
    @{ Label = 'Socket(s)'; Property = 'Sockets'; Kind = 'Number'; Always = $true }
    @{ Label = 'Core(s)'; Property = 'Cores'; Kind = 'Number'; Always = $true }
    @{ Label = 'Core(s) per socket'; Property = 'CoresPerSocket'; Kind = 'Ratio'; Always = $true }
    @{ Label = 'Thread(s) per core'; Property = 'ThreadsPerCore'; Kind = 'Ratio'; Always = $true }
    @{ Label = 'NUMA node(s)'; Property = 'NUMANodes'; Kind = 'Number'; Always = $true }
    @{ Label = 'CPU max MHz'; Property = 'CPUMaxMHz'; Kind = 'Number'; Always = $false }
    @{ Label = 'L1d cache'; Property = 'L1dCache'; Kind = 'Size'; Always = $false }
    @{ Label = 'L1i cache'; Property = 'L1iCache'; Kind = 'Size'; Always = $false }
    @{ Label = 'L2 cache'; Property = 'L2Cache'; Kind = 'Size'; Always = $false }
    @{ Label = 'L3 cache'; Property = 'L3Cache'; Kind = 'Size'; Always = $false }
    @{ Label = 'Virtualization'; Property = 'Virtualization'; Kind = 'Text'; Always = $false }
    @{ Label = 'Hypervisor'; Property = 'Hypervisor'; Kind = 'Text'; Always = $false }
    @{ Label = 'Flags'; Property = 'Flags'; Kind = 'Flags'; Always = $false }
)

# Cache rows of any other level or kind ("L4 cache", "L1 cache", "L2d cache") go, as their
# rows print them, into this property, which stands after L3Cache.
$ChipsheetOtherCaches = 'OtherCaches'
$ChipsheetCacheLabel = '^L[0-9]+[di]? cache$'

# The first line of a report that the program could not make.
$ChipsheetFailurePrefix = 'failed to collect CPU info: '

# Each row is its label and a colon, padded to 20 characters, one space and the value.
$ChipsheetLabelWidth = 20

# The property names, in order.
function Get-ChipsheetPropertyName {
    'ComputerName'
    foreach ($row in $ChipsheetRows) {
        $row.Property
        if ($row.Property -eq 'L3Cache') { $ChipsheetOtherCaches }
    }
}

# A value that says "mixed" and holds no number. Any comparison with a list gives the items
# that match, so this list of one falsy item is never selected by a filter of any operator
# (-ge, -lt, -eq, -ne ...), where the text "mixed" would be ('mixed' -ge 2 compares text)
# and $null would be ($null -lt 2 is true). It shows as {mixed} in a table and as mixed in
# text, Export-Csv and ConvertTo-Csv.
function New-ChipsheetMixedValue {
    $item = [psobject]''
    Add-Member -InputObject $item -MemberType ScriptMethod -Name ToString -Value { 'mixed' } -Force
    $list = [psobject][object[]]@($item)
    Add-Member -InputObject $list -MemberType ScriptMethod -Name ToString -Value { 'mixed' } -Force
    Add-Member -InputObject $list -MemberType NoteProperty -Name IsMixed -Value $true
    , $list
}

# The flags as a list, so that -contains works. Export-Csv writes a value's ToString(): a plain
# array's is System.String[], while PowerShell's wrapper of it gives the names joined with
# spaces, whatever $OFS is.
function New-ChipsheetFlagList([string] $Value) {
    $names = [string[]]@($Value -split ' ' | Where-Object { $_ -ne '' })
    , [psobject]$names
}

# Whether a row of this kind may hold this value.
function Test-ChipsheetRowValue([hashtable] $Row, [string] $Value) {
    if ($Row.Kind -ne 'Number' -and $Row.Kind -ne 'Ratio') { return $true }
    if ($Value -ceq 'unknown' -or ($Row.Kind -eq 'Ratio' -and $Value -ceq 'mixed')) { return $true }
    $number = 0
    ($Value -match '^[0-9]+$') -and [int]::TryParse($Value, [ref] $number)
}

# The value of one row as its property holds it, for a value that Test-ChipsheetRowValue takes.
function ConvertFrom-ChipsheetRowValue([hashtable] $Row, [string] $Value) {
    switch ($Row.Kind) {
        'Size' { return $Value }
        'Flags' { return New-ChipsheetFlagList $Value }
    }
    if ($Value -ceq 'unknown') { return $null }
    switch ($Row.Kind) {
        'Text' { return $Value }
        'Ratio' { if ($Value -ceq 'mixed') { return New-ChipsheetMixedValue } }
    }
    [int] $Value
}

# One report's lines to its object, or what makes them no report: a hashtable with Object or
# Problem. No exception is thrown, as one caught would still reach the caller's -ErrorVariable.
function ConvertFrom-ChipsheetReportLines([string[]] $Lines, [string] $ComputerName) {
    if ($Lines[0].StartsWith($ChipsheetFailurePrefix)) {
        return @{ Problem = "chipsheet reported: $($Lines[0])"; Failed = $true }
    }
    $values = [ordered]@{}
    foreach ($name in Get-ChipsheetPropertyName) { $values[$name] = $null }
    $values['ComputerName'] = $ComputerName
    $seen = @{}
    $others = New-Object System.Collections.Generic.List[string]
    $number = 0
    foreach ($line in $Lines) {
        $number++
        $label = $null
        if ($line.Length -gt $ChipsheetLabelWidth -and $line[$ChipsheetLabelWidth] -eq ' ') {
            $head = $line.Substring(0, $ChipsheetLabelWidth).TrimEnd(' ')
            if ($head.EndsWith(':')) { $label = $head.Substring(0, $head.Length - 1) }
        }
        if (-not $label) { return @{ Problem = "line $number is no row of a chipsheet report: '$line'" } }
        if ($seen.ContainsKey($label)) { return @{ Problem = "the row '$label' appears twice" } }
        $seen[$label] = $true
        $value = $line.Substring($ChipsheetLabelWidth + 1)
        $row = $null
        foreach ($candidate in $ChipsheetRows) {
            if ($candidate.Label -ceq $label) { $row = $candidate }
        }
        if ($row) {
            if (-not (Test-ChipsheetRowValue $row $value)) {
                return @{ Problem = "row '$label' holds '$value', which is not a whole number" }
            }
            $values[$row.Property] = ConvertFrom-ChipsheetRowValue $row $value
        } elseif ($label -cmatch $ChipsheetCacheLabel) {
            $others.Add("${label}: $value")
        } else {
            return @{ Problem = "line $number has a row that chipsheet does not write: '$label'" }
        }
    }
    foreach ($row in $ChipsheetRows) {
        if ($row.Always -and -not $seen.ContainsKey($row.Label)) {
            return @{ Problem = "the row '$($row.Label)' is missing: no whole chipsheet report" }
        }
    }
    if ($others.Count -gt 0) { $values[$ChipsheetOtherCaches] = $others -join '; ' }
    $object = [pscustomobject]$values
    $object.PSObject.TypeNames.Insert(0, 'Chipsheet.Processor')
    @{ Object = $object }
}

# Splits report text, given as lines or as strings of many lines, into reports: each starts at
# its first row (Architecture), or is one failure line. Returns one list of lines per report.
function Split-ChipsheetReports([string[]] $Text) {
    $reports = New-Object System.Collections.Generic.List[object]
    $current = $null
    foreach ($piece in $Text) {
        if ($null -eq $piece) { continue }
        $lines = $piece -split '\r?\n'
        # The line end after a report's last row makes no line of its own.
        if ($lines.Count -gt 1 -and $lines[-1] -eq '') { $lines = $lines[0..($lines.Count - 2)] }
        foreach ($line in $lines) {
            if ($null -eq $current -or $line.StartsWith($ChipsheetRows[0].Label + ':') -or
                $line.StartsWith($ChipsheetFailurePrefix)) {
                $current = New-Object System.Collections.Generic.List[string]
                $reports.Add($current)
            }
            $current.Add($line)
        }
    }
    , $reports
}
