# Get-Chipsheet through SSH to this machine (get_chipsheet_ssh.sh starts the server on
# 127.0.0.1, port CHIPSHEET_SSH_PORT, and holds CHIPSHEET_CLOSED_PORT closed). There the
# program is bin/chipsheet of CHIPSHEET_TEST_DIR, on the path of the server's sessions, and
# report.txt is its report.

BeforeAll {
    Import-Module $env:CHIPSHEET_MODULE -Force
    $script:dir = $env:CHIPSHEET_TEST_DIR
    $script:answers = "127.0.0.1:$env:CHIPSHEET_SSH_PORT"
    $script:closed = "127.0.0.1:$env:CHIPSHEET_CLOSED_PORT"
    $script:report = Join-Path $dir 'report.txt'

    function Invoke-Get([hashtable] $Parameters) {
        $errors = $null
        $objects = @(Get-Chipsheet @Parameters -ErrorAction SilentlyContinue -ErrorVariable errors)
        @{ Objects = $objects; Errors = @($errors) }
    }
}

Describe 'Get-Chipsheet through SSH' {
    It 'gives the object of a machine that answers and an error naming one that cannot be reached, one machine at a time' {
        $result = Invoke-Get @{ HostName = $closed, $answers; ThrottleLimit = 1 }
        $result.Objects.Count | Should -Be 1
        $result.Objects | ConvertTo-Csv -NoTypeInformation |
            Should -Be (ConvertFrom-Chipsheet -Path $report -ComputerName $answers | ConvertTo-Csv -NoTypeInformation)
        $result.Errors.Count | Should -Be 1
        $result.Errors[0].TargetObject | Should -Be $closed
        $result.Errors[0].Exception.Message | Should -BeLike "${closed}: *"
    }

    It 'gives an error naming a machine without the program, and never copies one there' {
        $result = Invoke-Get @{ HostName = $answers; Path = "$dir/none/chipsheet" }
        $result.Objects | Should -BeNullOrEmpty
        $result.Errors.Count | Should -Be 1
        $result.Errors[0].Exception.Message | Should -BeExactly "${answers}: no program at '$dir/none/chipsheet'"
        Test-Path "$dir/none" | Should -BeFalse
    }

    It 'runs in the sessions it is given, naming each machine as its session does' {
        $session = New-PSSession -HostName 127.0.0.1 -Port $env:CHIPSHEET_SSH_PORT
        try {
            $result = Invoke-Get @{ Session = $session }
        } finally {
            Remove-PSSession $session
        }
        $result.Errors | Should -BeNullOrEmpty
        $result.Objects | ConvertTo-Csv -NoTypeInformation |
            Should -Be (ConvertFrom-Chipsheet -Path $report -ComputerName 127.0.0.1 | ConvertTo-Csv -NoTypeInformation)
    }
}
