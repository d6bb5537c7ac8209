# What Invoke-Command is given for each machine that Get-Chipsheet names: the host and port of
# -HostName's forms, and the account of -Credential. The environment names CHIPSHEET_MODULE.

BeforeAll {
    Import-Module $env:CHIPSHEET_MODULE -Force
}

Describe 'The machines of Get-Chipsheet' {
    It '-HostName <Name> connects to <HostName>, port <Port>' -TestCases @(
        @{ Name = 'server1'; HostName = 'server1'; Port = $null }
        @{ Name = 'server2:2222'; HostName = 'server2'; Port = 2222 }
        @{ Name = 'admin@server3:22'; HostName = 'admin@server3'; Port = 22 }
        @{ Name = '[fe80::1]:2200'; HostName = 'fe80::1'; Port = 2200 }
        @{ Name = '::1'; HostName = '::1'; Port = $null }
    ) {
        $target = InModuleScope Chipsheet -Parameters @{ Name = $Name } {
            Get-ChipsheetTargets 'HostName' $null @($Name) $null ([pscredential]::Empty)
        }
        $target.Name | Should -BeExactly $Name
        $target.Connection.HostName | Should -BeExactly $HostName
        $target.Connection.Port | Should -Be $Port
        $target.Connection.Keys | Should -Not -Contain 'UserName'
    }

    It 'passes -Credential on to WinRM, and its user name to SSH' {
        $credential = New-Object System.Management.Automation.PSCredential 'admin', (ConvertTo-SecureString 'x' -AsPlainText -Force)
        $targets = InModuleScope Chipsheet -Parameters @{ Credential = $credential } {
            Get-ChipsheetTargets 'ComputerName' @('pc1', 'pc2') $null $null $Credential
            Get-ChipsheetTargets 'HostName' $null @('pc3') $null $Credential
            Get-ChipsheetTargets 'ComputerName' @('pc4') $null $null ([pscredential]::Empty)
        }
        $targets.Name | Should -Be 'pc1', 'pc2', 'pc3', 'pc4'
        $targets[0].Connection.Credential | Should -Be $credential
        $targets[1].Connection.Credential | Should -Be $credential
        $targets[2].Connection.UserName | Should -BeExactly 'admin'
        $targets[3].Connection.Keys | Should -Not -Contain 'Credential'
    }
}
