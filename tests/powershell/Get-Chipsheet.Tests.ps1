# Get-Chipsheet on this machine, running chipsheet.exe under Wine through the commands that
# get_chipsheet.sh writes in CHIPSHEET_TEST_DIR: bin/chipsheet, failing/chipsheet and
# report.txt, the report bin/chipsheet printed. A live report's values are never compared with
# fixed ones: the object must be the one that report makes.

BeforeAll {
    Import-Module $env:CHIPSHEET_MODULE -Force
    $script:dir = $env:CHIPSHEET_TEST_DIR
    $script:machine = [System.Environment]::MachineName
    $script:systemPath = '/usr/local/bin:/usr/bin:/bin'
    $script:expected = ConvertFrom-Chipsheet -Path (Join-Path $dir 'report.txt') -ComputerName $machine |
        ConvertTo-Csv -NoTypeInformation

    # Runs Get-Chipsheet with PATH set to the given folders; its objects and errors.
    function Invoke-Get([string] $PathVariable, [hashtable] $Parameters = @{}) {
        $saved = $env:PATH
        $env:PATH = $PathVariable
        try {
            $errors = $null
            $objects = @(Get-Chipsheet @Parameters -ErrorAction SilentlyContinue -ErrorVariable errors)
            @{ Objects = $objects; Errors = @($errors) }
        } finally {
            $env:PATH = $saved
        }
    }
}

Describe 'Get-Chipsheet here' {
    It 'runs chipsheet on the path and makes the object of its report, with this machine''s name' {
        $result = Invoke-Get "$dir/bin:$systemPath"
        $result.Errors | Should -BeNullOrEmpty
        $result.Objects.Count | Should -Be 1
        $result.Objects[0].ComputerName | Should -Be $machine
        $result.Objects[0].CPUs | Should -BeOfType [int]
        $result.Objects | ConvertTo-Csv -NoTypeInformation | Should -Be $expected
    }

    It 'runs chipsheet.exe beside the module of a release''s folder rather than the one on the path' {
        $release = Join-Path $TestDrive 'chipsheet-release'
        $null = New-Item -ItemType Directory $release
        Copy-Item -Recurse (Split-Path $env:CHIPSHEET_MODULE -Parent) (Join-Path $release 'Chipsheet')
        Copy-Item (Join-Path $dir 'bin/chipsheet') (Join-Path $release 'chipsheet.exe')
        $released = Import-Module (Join-Path $release 'Chipsheet/Chipsheet.psd1') -Force -PassThru
        try {
            $result = Invoke-Get "$dir/failing:$systemPath"
        } finally {
            Remove-Module $released
            Import-Module $env:CHIPSHEET_MODULE -Force
        }
        $result.Errors | Should -BeNullOrEmpty
        $result.Objects | ConvertTo-Csv -NoTypeInformation | Should -Be $expected
    }

    It 'runs the program that -Path names, relative to the current location' {
        Push-Location $dir
        try {
            $result = Invoke-Get $systemPath @{ Path = './bin/chipsheet' }
        } finally {
            Pop-Location
        }
        $result.Errors | Should -BeNullOrEmpty
        $result.Objects | ConvertTo-Csv -NoTypeInformation | Should -Be $expected
    }

    It '<Case>: an error that names the machine and says why, and no object' -TestCases @(
        @{ Case = 'no chipsheet on the path'; Program = $null; Says = 'chipsheet was not found on the path' }
        @{ Case = 'no program where -Path says'; Program = 'none/chipsheet'; Says = "no program at '<dir>/none/chipsheet'" }
        @{ Case = 'the topology cannot be read'; Program = 'failing/chipsheet'; Says = 'chipsheet reported: failed to collect CPU info: Invalid function.' }
        @{ Case = 'a program that ends with another status'; Program = 'other/chipsheet'; Says = 'ended with status 3: no report today' }
    ) {
        $other = Join-Path $dir 'other/chipsheet'
        if (-not (Test-Path $other)) {
            $null = New-Item -ItemType Directory (Split-Path $other -Parent)
            Set-Content -Path $other -Value "#!/bin/sh`necho 'no report today' >&2`nexit 3"
            chmod +x $other
        }
        $parameters = @{}
        if ($Program) { $parameters.Path = Join-Path $dir $Program }
        $result = Invoke-Get $systemPath $parameters
        $result.Objects | Should -BeNullOrEmpty
        $result.Errors.Count | Should -Be 1
        $result.Errors[0].TargetObject | Should -Be $machine
        $result.Errors[0].Exception.Message | Should -BeLike "${machine}: *$($Says.Replace('<dir>', $dir))"
    }

    It 'gives an error naming the machine for a file that cannot be started, and no object' {
        # PowerShell's -ErrorVariable also keeps the exception the module caught, so the module's
        # own error is the last one.
        $result = Invoke-Get $systemPath @{ Path = Join-Path $dir 'report.txt' }
        $result.Objects | Should -BeNullOrEmpty
        $result.Errors[-1].TargetObject | Should -Be $machine
        $result.Errors[-1].Exception.Message | Should -BeLike "${machine}: could not start '$dir/report.txt': *"
    }
}
