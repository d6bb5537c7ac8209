# How the suite's scripts find the README's install lines (FencedBlocks.ps1): in the
# repository's README, and in documents made to mislead a reader of fences. Needs
# CHIPSHEET_README, the repository's README.md.

BeforeDiscovery {
    $fence = '```'
}

BeforeAll {
    . (Join-Path $PSScriptRoot 'FencedBlocks.ps1')
    $fence = '```'
}

Describe 'Get-InstallLines' {
    It 'takes the repository README''s install lines from the line that sets $dir to the block''s end' {
        $readme = [System.IO.File]::ReadAllText($env:CHIPSHEET_README)
        $lines = @(Get-InstallLines $readme)
        $lines[0] | Should -Match '^\$dir = '
        $readme.Replace("`r`n", "`n").Contains("`n$($lines -join "`n")`n$fence`n") | Should -BeTrue
        $lines | Should -Not -Match '^```'
    }

    It '<Case>' -TestCases @(
        @{ Case = 'a block of another language is not read'; Text = "${fence}sh`n`$dir = 'no'`n$fence`n${fence}powershell`n# before`n`$dir = 'yes'`nrun`n$fence"; Expected = @("`$dir = 'yes'", 'run') }
        @{ Case = 'a longer fence holds a fence line of its own'; Text = "$fence$('`')powershell`n`$dir = 'x'`n${fence}`nstill`n$fence$('`')`nafter"; Expected = @("`$dir = 'x'", $fence, 'still') }
        @{ Case = 'a tilde fence, indented, loses its indent'; Text = "  ~~~powershell`n  `$dir = 'x'`n   next`n  ~~~"; Expected = @("`$dir = 'x'", ' next') }
        @{ Case = 'an unclosed fence runs to the end'; Text = "${fence}powershell`n`$dir = 'x'`nlast"; Expected = @("`$dir = 'x'", 'last') }
        @{ Case = 'line ends of CRLF'; Text = "${fence}powershell`r`n`$dir = 'x'`r`nnext`r`n$fence`r`n"; Expected = @("`$dir = 'x'", 'next') }
    ) {
        Get-InstallLines $Text | Should -Be $Expected
    }

    It 'refuses <Case>' -TestCases @(
        @{ Case = 'a README without install lines'; Text = "${fence}powershell`nImport-Module Chipsheet`n$fence"; Count = 0 }
        @{ Case = 'lines indented four spaces, which are no fence'; Text = "    ${fence}powershell`n    `$dir = 'x'`n    $fence"; Count = 0 }
        @{ Case = 'two blocks that set $dir'; Text = "${fence}powershell`n`$dir = 'a'`n$fence`n${fence}powershell`n`$dir = 'b'`n$fence"; Count = 2 }
    ) {
        { Get-InstallLines $Text } | Should -Throw "the README has $Count powershell blocks*"
    }
}
