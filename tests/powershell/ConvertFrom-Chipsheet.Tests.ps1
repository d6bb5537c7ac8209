# ConvertFrom-Chipsheet on the corpus's reports, each replayed by the native chipsheet-replay
# from its dump and checked against values written out by hand for that machine; on the
# failure line and on text that is no report; on a cache row of an unusual label; and what a
# script does with the objects: Export-Csv of machines with different rows, filters that must
# never select a mixed value. Also the manifest, and that the module's files are what Windows
# PowerShell 5.1 reads. The environment names CHIPSHEET_MODULE (the manifest),
# CHIPSHEET_REPLAY, CHIPSHEET_MACHINES and CHIPSHEET_VERSION.

BeforeAll {
    Import-Module $env:CHIPSHEET_MODULE -Force

    # The report of a corpus machine, as chipsheet-replay prints it; each replayed once.
    $script:reports = @{}
    function Get-Report([string] $Machine) {
        if (-not $reports.ContainsKey($Machine)) {
            $reports[$Machine] = @(& $env:CHIPSHEET_REPLAY (Join-Path $env:CHIPSHEET_MACHINES "$Machine.dump"))
        }
        $reports[$Machine]
    }

    # The object of a text and the errors it gave.
    function Convert-Text($Text, [string] $ComputerName) {
        $errors = $null
        $objects = @($Text | ConvertFrom-Chipsheet -ComputerName $ComputerName -ErrorAction SilentlyContinue -ErrorVariable errors)
        @{ Objects = $objects; Errors = @($errors) }
    }

    $script:properties = @('ComputerName', 'Architecture', 'CPUs', 'VendorID', 'ModelName',
        'CPUFamily', 'Model', 'Stepping', 'Sockets', 'Cores', 'CoresPerSocket', 'ThreadsPerCore',
        'NUMANodes', 'CPUMaxMHz', 'L1dCache', 'L1iCache', 'L2Cache', 'L3Cache', 'OtherCaches',
        'Virtualization', 'Hypervisor', 'Flags')
}

Describe 'ConvertFrom-Chipsheet on the corpus' {
    # Values worked out from each machine's description; $null where the report has no such
    # row or says unknown, 'mixed' where it says mixed.
    $machines = @(
        @{ Machine = 'i7-8700-windows10'; Expected = @{ CPUs = 12; VendorID = 'GenuineIntel'; CPUFamily = 6; Model = 158; Stepping = 10; Sockets = 1; Cores = 6; CoresPerSocket = 6; ThreadsPerCore = 2; NUMANodes = 1; CPUMaxMHz = 3192; L1dCache = '192.0 KiB'; L2Cache = '1.5 MiB'; L3Cache = '12.0 MiB'; OtherCaches = $null; Virtualization = 'VT-x'; Hypervisor = $null }; Flags = 'avx2', 'rtm'; FlagCount = 56 }
        @{ Machine = 'hybrid-6p4e-windows11'; Expected = @{ CPUs = 16; Cores = 10; CoresPerSocket = 10; ThreadsPerCore = 'mixed'; CPUMaxMHz = 3600; L2Cache = '9.5 MiB'; Virtualization = $null; Hypervisor = 'Microsoft Hv'; Flags = $null } }
        @{ Machine = 'zen1-ryzen7-1800x-windows10'; Expected = @{ ModelName = 'AMD Ryzen 7 1800X Eight-Core Processor'; CPUFamily = $null; Model = $null; Stepping = $null; CPUMaxMHz = $null; Cores = 8; ThreadsPerCore = 2; L1iCache = '512.0 KiB'; Virtualization = 'AMD-V' }; Flags = 'sha_ni', 'mwaitx'; FlagCount = 58 }
        @{ Machine = 'xeon-8168-two-groups-server2022'; Expected = @{ CPUs = 48; Sockets = 2; Cores = 48; CoresPerSocket = 24; ThreadsPerCore = 1; NUMANodes = 2; CPUMaxMHz = 2700; L3Cache = '66.0 MiB' }; Flags = @('avx512f') }
        @{ Machine = 'phenom2-x4-940-zero-signature-windows10'; Expected = @{ CPUFamily = 16; Model = 4; Stepping = 2; Cores = 4; ThreadsPerCore = 1; Virtualization = 'AMD-V'; Hypervisor = 'AuthenticAMD' }; Flags = '3dnow', 'svm' }
        @{ Machine = 'piledriver-fx8350-kvm-windows10'; Expected = @{ CPUs = 8; Cores = 4; ThreadsPerCore = 2; L1iCache = '256.0 KiB'; L2Cache = '8.0 MiB'; Hypervisor = 'KVMKVMKVM' }; Flags = 'xop', 'fma4' }
        @{ Machine = 'handwritten-minimal'; Expected = @{ ModelName = 'Made-up Processor 2000'; CPUs = 2; Cores = 2; ThreadsPerCore = 1; CPUMaxMHz = $null; L1dCache = '64.0 KiB'; L1iCache = $null; L2Cache = $null; L3Cache = $null; Virtualization = $null; Hypervisor = $null }; Flags = 'fpu', 'lm', 'sse3', 'tsc'; FlagCount = 4 }
    )

    It 'has a case for every machine of the corpus that gives a report' -TestCases @{ Names = $machines.Machine } {
        $reporting = Get-ChildItem (Join-Path $env:CHIPSHEET_MACHINES '*.dump') |
            Where-Object { -not (Select-String -Path $_.FullName -Pattern '^exit 1$' -Quiet) } |
            ForEach-Object BaseName | Sort-Object
        $reporting | Should -Be ($Names | Sort-Object)
    }

    It '<Machine> gives one object with its values' -TestCases $machines {
        $result = Convert-Text (Get-Report $Machine) $Machine
        $result.Errors | Should -BeNullOrEmpty
        $result.Objects.Count | Should -Be 1
        $object = $result.Objects[0]
        $object.PSObject.Properties.Name | Should -Be $properties
        $object.ComputerName | Should -Be $Machine
        $object.Architecture | Should -Be 'amd64'
        foreach ($name in $Expected.Keys) {
            $value = $object.$name
            $wanted = $Expected[$name]
            if ($null -eq $wanted) {
                $value | Should -Be $null -Because "$name says unknown or is absent"
            } elseif ($wanted -eq 'mixed') {
                $value.IsMixed | Should -BeTrue -Because "$name says mixed"
                "$value" | Should -Be 'mixed'
                $value.ToString() | Should -Be 'mixed'
            } else {
                $value | Should -BeOfType $wanted.GetType() -Because "$name is $wanted"
                $value | Should -Be $wanted -Because $name
            }
        }
        foreach ($flag in $Flags) { $object.Flags -contains $flag | Should -BeTrue -Because "it has $flag" }
        if ($FlagCount) { @($object.Flags).Count | Should -Be $FlagCount }
    }

    It '<Machine> as one string, as a file, and with line ends of CRLF gives the same object' -TestCases $machines[0, 6] {
        $lines = Get-Report $Machine
        $file = Join-Path $TestDrive "$Machine.txt"
        [System.IO.File]::WriteAllText($file, (($lines -join "`n") + "`n"))
        $byLines = ($lines | ConvertFrom-Chipsheet) | ConvertTo-Csv -NoTypeInformation
        ConvertFrom-Chipsheet (($lines -join "`r`n") + "`r`n") | ConvertTo-Csv -NoTypeInformation | Should -Be $byLines
        ConvertFrom-Chipsheet -Path $file | ConvertTo-Csv -NoTypeInformation | Should -Be $byLines
    }

    It 'gives one object per report of a text that holds several' {
        $text = @(Get-Report 'handwritten-minimal') + @(Get-Report 'i7-8700-windows10')
        $objects = @($text | ConvertFrom-Chipsheet)
        $objects.Count | Should -Be 2
        $objects.CPUs | Should -Be 2, 12
    }
}

Describe 'ConvertFrom-Chipsheet on what is no report' {
    It '<Case>: an error that says what was wrong, and no object' -TestCases @(
        @{ Case = 'the failure line of a corpus machine'; Text = $null; Dump = 'fail-topology-unavailable'; Says = 'pc1: chipsheet reported: failed to collect CPU info: Failed to find GetLogicalProcessorInformationEx procedure in kernel32.dll: The specified procedure could not be found.' }
        @{ Case = 'the failure line'; Text = 'failed to collect CPU info: Invalid function.'; Says = 'pc1: chipsheet reported: failed to collect CPU info: Invalid function.' }
        @{ Case = 'other text'; Text = 'Get-Chipsheet : The term is not recognized'; Says = "pc1: line 1 is no row of a chipsheet report: 'Get-Chipsheet : The term is not recognized'" }
        @{ Case = 'empty text'; Text = ''; Says = 'pc1: no chipsheet report: the text is empty' }
        @{ Case = 'a report cut short'; Cut = 6; Says = "pc1: the row 'Stepping' is missing: no whole chipsheet report" }
        @{ Case = 'a count that is no number'; Replace = 'Core(s):             6', 'Core(s):             six'; Says = "pc1: row 'Core(s)' holds 'six', which is not a whole number" }
        @{ Case = 'a row chipsheet does not write'; Replace = 'Stepping:            10', 'Revision:            10'; Says = "pc1: line 7 has a row that chipsheet does not write: 'Revision'" }
        @{ Case = 'a row twice'; Replace = 'Model:               158', 'CPU family:          6'; Says = "pc1: the row 'CPU family' appears twice" }
        @{ Case = 'a row of another layout'; Replace = 'Model:               158', 'Model: 158'; Says = "pc1: line 6 is no row of a chipsheet report: 'Model: 158'" }
    ) {
        if ($Dump) {
            $Text = (Select-String -Path (Join-Path $env:CHIPSHEET_MACHINES "$Dump.dump") -Pattern '^report (.*)$').Matches[0].Groups[1].Value
        } elseif ($null -eq $Text) {
            $Text = @(Get-Report 'i7-8700-windows10')
            if ($Cut) { $Text = $Text[0..($Cut - 1)] }
            if ($Replace) {
                $Text -contains $Replace[0] | Should -BeTrue -Because 'the case changes a row the report has'
                $Text = @($Text | ForEach-Object { if ($_ -eq $Replace[0]) { $Replace[1] } else { $_ } })
            }
        }
        $result = Convert-Text $Text 'pc1'
        $result.Objects | Should -BeNullOrEmpty
        $result.Errors.Count | Should -Be 1
        $result.Errors[0].Exception.Message | Should -BeExactly $Says
        $result.Errors[0].TargetObject | Should -Be 'pc1'
    }

    It 'still gives the objects of the good reports around one that is none' {
        $text = @(Get-Report 'handwritten-minimal') + 'failed to collect CPU info: Invalid function.' + @(Get-Report 'i7-8700-windows10')
        $result = Convert-Text $text 'pc1'
        $result.Objects.CPUs | Should -Be 2, 12
        $result.Errors.Count | Should -Be 1
    }

    It 'names the file that is missing' {
        $missing = Join-Path $TestDrive 'none.txt'
        $errors = $null
        ConvertFrom-Chipsheet -Path $missing -ErrorAction SilentlyContinue -ErrorVariable errors | Should -BeNullOrEmpty
        $errors.Count | Should -Be 1
        $errors[0].Exception.Message | Should -BeLike "$missing*"
    }
}

Describe 'A cache row of an unusual label' {
    It 'is kept in OtherCaches as it prints, and the usual ones stay in their properties' {
        $lines = New-Object System.Collections.Generic.List[string]
        foreach ($line in Get-Report 'i7-8700-windows10') {
            if ($line.StartsWith('L1d cache:')) { $lines.Add('L1 cache:            8.0 KiB') }
            $lines.Add($line)
            if ($line.StartsWith('L3 cache:')) { $lines.Add('L4 cache:            128.0 MiB') }
        }
        $object = $lines | ConvertFrom-Chipsheet
        $object.PSObject.Properties.Name | Should -Be $properties
        $object.OtherCaches | Should -BeExactly 'L1 cache: 8.0 KiB; L4 cache: 128.0 MiB'
        $object.L1dCache | Should -BeExactly '192.0 KiB'
        $object.L3Cache | Should -BeExactly '12.0 MiB'
    }
}

Describe 'What a script does with the objects' {
    BeforeAll {
        $script:minimal = Get-Report 'handwritten-minimal' | ConvertFrom-Chipsheet -ComputerName 'small'
        $script:hybrid = Get-Report 'hybrid-6p4e-windows11' | ConvertFrom-Chipsheet -ComputerName 'hybrid'
        $script:i7 = Get-Report 'i7-8700-windows10' | ConvertFrom-Chipsheet -ComputerName 'i7'
    }

    It 'Export-Csv keeps every column whichever machine comes first, with flags and mixed as text' {
        $file = Join-Path $TestDrive 'cpus.csv'
        # The separator of lists made text, which a script may have changed, changes no column.
        $OFS = '+'
        $minimal, $hybrid, $i7 | Export-Csv -Path $file -NoTypeInformation
        $rows = @(Import-Csv -Path $file)
        $rows[0].PSObject.Properties.Name | Should -Be $properties
        $rows[0].Flags | Should -BeExactly 'fpu lm sse3 tsc'
        $rows[0].L2Cache | Should -BeExactly ''
        $rows[1].ThreadsPerCore | Should -BeExactly 'mixed'
        $rows[1].Hypervisor | Should -BeExactly 'Microsoft Hv'
        $rows[2].Flags | Should -BeExactly ($i7.Flags -join ' ')
        $rows[2].Flags | Should -Match '^abm adx aes .* xsave$'
        $rows[2].L3Cache | Should -BeExactly '12.0 MiB'
    }

    It 'Where-Object -<Operator> <Value> on ThreadsPerCore never selects mixed' -TestCases @(
        foreach ($operator in 'GE', 'GT', 'LE', 'LT', 'EQ', 'NE') {
            foreach ($value in 0, 1, 2, 100) { @{ Operator = $operator; Value = $value } }
        }
    ) {
        $filter = @{ Property = 'ThreadsPerCore'; Value = $Value; $Operator = $true }
        @($hybrid | Where-Object @filter) | Should -BeNullOrEmpty
        $script = [scriptblock]::Create("`$_.ThreadsPerCore -$Operator $Value")
        @($hybrid | Where-Object $script) | Should -BeNullOrEmpty
    }

    It 'compares and sorts the counts as numbers' {
        $all = $minimal, $hybrid, $i7
        @($all | Where-Object Cores -ge 8).ComputerName | Should -Be 'hybrid'
        @($all | Where-Object ThreadsPerCore -ge 2).ComputerName | Should -Be 'i7'
        @($all | Where-Object ThreadsPerCore -lt 2).ComputerName | Should -Be 'small'
        @($all | Sort-Object CPUs -Descending).ComputerName | Should -Be 'hybrid', 'i7', 'small'
        @($all | Where-Object Flags -contains 'avx2').ComputerName | Should -Be 'i7'
        @($all | Where-Object { $_.ThreadsPerCore.IsMixed }).ComputerName | Should -Be 'hybrid'
    }
}

Describe 'The module' {
    BeforeAll {
        $script:folder = Split-Path $env:CHIPSHEET_MODULE -Parent
    }

    It 'has a manifest that Test-ModuleManifest passes, for both editions, at the project version' {
        $manifest = Test-ModuleManifest -Path $env:CHIPSHEET_MODULE -ErrorAction Stop
        $manifest.Version | Should -Be ([version] $env:CHIPSHEET_VERSION)
        $manifest.CompatiblePSEditions | Should -Be 'Desktop', 'Core'
        $manifest.PowerShellVersion | Should -Be ([version] '5.1')
        $manifest.ExportedFunctions.Keys | Sort-Object | Should -Be 'ConvertFrom-Chipsheet', 'Get-Chipsheet'
        $listed = (Import-PowerShellDataFile $env:CHIPSHEET_MODULE).FileList | Sort-Object
        $listed | Should -Be (Get-ChildItem $folder -File | ForEach-Object Name | Sort-Object)
    }

    It 'has files that are ASCII, which Windows PowerShell 5.1 reads as they are' {
        foreach ($file in Get-ChildItem $folder -File) {
            $bytes = [System.IO.File]::ReadAllBytes($file.FullName)
            @($bytes | Where-Object { $_ -gt 127 }).Count | Should -Be 0 -Because "$($file.Name) is ASCII"
        }
    }

    It 'uses nothing of the language that Windows PowerShell 5.1 cannot parse' {
        foreach ($file in Get-ChildItem $folder -File) {
            $tokens = $null
            $parseErrors = $null
            $ast = [System.Management.Automation.Language.Parser]::ParseFile($file.FullName, [ref] $tokens, [ref] $parseErrors)
            $parseErrors | Should -BeNullOrEmpty
            $newer = $ast.FindAll({ param($node)
                    $node -is [System.Management.Automation.Language.TernaryExpressionAst] -or
                    $node -is [System.Management.Automation.Language.PipelineChainAst] -or
                    ($node -is [System.Management.Automation.Language.BinaryExpressionAst] -and $node.Operator -eq 'QuestionQuestion') -or
                    ($node -is [System.Management.Automation.Language.AssignmentStatementAst] -and $node.Operator -eq 'QuestionQuestionEquals') -or
                    ($node -is [System.Management.Automation.Language.CommandParameterAst] -and $node.ParameterName -eq 'Parallel') -or
                    ($node -is [System.Management.Automation.Language.MemberExpressionAst] -and $node.NullConditional)
                }, $true)
            @($newer | ForEach-Object { "$($file.Name):$($_.Extent.StartLineNumber): $($_.Extent.Text)" }) | Should -BeNullOrEmpty
            @($tokens | Where-Object { $_.Kind -eq 'Clean' }) | Should -BeNullOrEmpty
        }
    }

    It 'has help with examples for each command' {
        foreach ($command in 'ConvertFrom-Chipsheet', 'Get-Chipsheet') {
            $help = Get-Help $command -Full
            $help.Synopsis | Should -Not -BeLike "$command*"
            @($help.Examples.Example).Count | Should -BeGreaterThan 1
        }
    }
}
