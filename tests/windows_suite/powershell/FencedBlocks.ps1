# The fenced code blocks of a Markdown document, read as CommonMark fences them: an opening
# line of three or more backticks or tildes, indented by at most three spaces, with the
# block's language after it; the block ends at a line of the same character, at least as many,
# and nothing but spaces after them, or at the end of the document.

# Each block as @{ Language; Line (the number of its first line of content); Lines }.
function Get-FencedBlocks([string] $Text) {
    $lines = $Text -split '\r?\n'
    $open = $null
    for ($number = 1; $number -le $lines.Count; $number++) {
        $line = $lines[$number - 1]
        if ($null -eq $open) {
            if ($line -match '^(?<indent> {0,3})(?<fence>`{3,}|~{3,})(?<info>.*)$' -and
                -not ($Matches.fence[0] -eq '`' -and $Matches.info.Contains('`'))) {
                $open = @{
                    Indent = $Matches.indent.Length; Fence = $Matches.fence
                    Language = ($Matches.info.Trim() -split '\s+')[0]; Line = $number + 1
                    Lines = New-Object System.Collections.Generic.List[string]
                }
            }
            continue
        }
        $closing = '^ {0,3}' + [regex]::Escape([string] $open.Fence[0]) + '{' + $open.Fence.Length + ',} *$'
        if ($line -match $closing) {
            @{ Language = $open.Language; Line = $open.Line; Lines = $open.Lines.ToArray() }
            $open = $null
            continue
        }
        # A line of the block loses as many of its leading spaces as the fence had.
        $strip = 0
        while ($strip -lt $open.Indent -and $strip -lt $line.Length -and $line[$strip] -eq ' ') { $strip++ }
        $open.Lines.Add($line.Substring($strip))
    }
    if ($null -ne $open) {
        @{ Language = $open.Language; Line = $open.Line; Lines = $open.Lines.ToArray() }
    }
}

# The README's install lines: of its one powershell block that sets $dir, the lines from the
# one that sets it to the block's end. Throws when no block, or more than one, sets $dir.
function Get-InstallLines([string] $Readme) {
    $found = @(Get-FencedBlocks $Readme | Where-Object {
        $_.Language -eq 'powershell' -and @($_.Lines | Where-Object { $_ -match '^\$dir = ' }).Count -gt 0
    })
    if ($found.Count -ne 1) {
        throw "the README has $($found.Count) powershell blocks with a line that begins with `$dir = , not one"
    }
    $lines = $found[0].Lines
    $first = 0
    while ($lines[$first] -notmatch '^\$dir = ') { $first++ }
    $lines[$first..($lines.Count - 1)]
}
