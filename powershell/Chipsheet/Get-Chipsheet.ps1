# Get-Chipsheet: runs the program here, or on many machines at once, and makes the objects.

# The program of an installed release: the module's folder lies in the unzipped release's
# folder, beside chipsheet.exe.
$ChipsheetBesideModule = Join-Path (Split-Path $PSScriptRoot -Parent) 'chipsheet.exe'

# The object of one run, or an error that names the machine and says why there is none.
function Write-ChipsheetRun($Cmdlet, $Run, [string] $ComputerName) {
    if ($Run.Problem) {
        Write-ChipsheetError $Cmdlet $ComputerName $Run.Problem 'ChipsheetNotRun' 'ObjectNotFound'
        return
    }
    if ($Run.ExitCode -ne 0 -and -not $Run.Output.StartsWith($ChipsheetFailurePrefix)) {
        $said = ($Run.Error + ' ' + $Run.Output).Trim()
        $message = "$($Run.Program) ended with status $($Run.ExitCode)"
        if ($said) { $message += ": $said" }
        Write-ChipsheetError $Cmdlet $ComputerName $message 'ChipsheetFailed' 'InvalidResult'
        return
    }
    Write-ChipsheetObjects $Cmdlet @($Run.Output) $ComputerName $ComputerName
}

# Invoke-Command's parameters that reach one target.
function Get-ChipsheetTargets([string] $SetName, $ComputerName, $HostName, $Session, $Credential) {
    switch ($SetName) {
        'ComputerName' {
            foreach ($name in $ComputerName) {
                $connection = @{ ComputerName = $name }
                if ($Credential -ne [pscredential]::Empty) { $connection.Credential = $Credential }
                @{ Name = $name; Connection = $connection }
            }
        }
        'HostName' {
            foreach ($name in $HostName) {
                $connection = @{ HostName = $name }
                # [address]:port or host:port; a bare IPv6 address has more than one colon.
                if ($name -match '^\[(?<host>.+)\]:(?<port>[0-9]+)$' -or
                    $name -match '^(?<host>[^:]+):(?<port>[0-9]+)$') {
                    $connection.HostName = $Matches.host
                    $connection.Port = [int] $Matches.port
                }
                if ($Credential -ne [pscredential]::Empty) { $connection.UserName = $Credential.UserName }
                @{ Name = $name; Connection = $connection }
            }
        }
        'Session' {
            foreach ($one in $Session) { @{ Name = $one.ComputerName; Connection = @{ Session = $one } } }
        }
    }
}

function Get-Chipsheet {
    <#
    .SYNOPSIS
    Runs chipsheet, here or on other machines, and makes an object of each report.

    .DESCRIPTION
    Runs chipsheet and writes its report as the object that ConvertFrom-Chipsheet makes (see
    Get-Help ConvertFrom-Chipsheet for its properties), with the machine's name in
    ComputerName.

    Here, the program is the one that -Path names; else chipsheet.exe of the release that this
    module came in (the module's folder, Chipsheet, lies in the unzipped release's folder,
    beside chipsheet.exe); else chipsheet on the path.

    With -ComputerName (WinRM), -HostName (SSH, PowerShell 7) or -Session, it runs the program
    on each machine through Invoke-Command, up to -ThrottleLimit machines at once, and writes
    one object per machine as each answers, its name as you gave it. There the program is the
    one -Path names on that machine, else chipsheet on that machine's path: install it there
    first (the README says how); this command never copies a program onto a machine. A
    machine that cannot be reached, has no program, or whose run fails gives an error that
    names it and says why, and the other machines still answer.

    When chipsheet cannot read the processor's topology, it prints "failed to collect CPU
    info: ..." and ends with status 1: that gives an error with its reason, and no object.

    .PARAMETER Path
    The program to run, on this machine or, with -ComputerName, -HostName or -Session, on each
    of them.

    .PARAMETER ComputerName
    Machines to run chipsheet on, through WinRM.

    .PARAMETER HostName
    Machines to run chipsheet on, through SSH (PowerShell 7 on both sides, with its powershell
    subsystem): host, user@host, host:port or [IPv6 address]:port. Logs in with your SSH key
    or agent; the user name of -Credential is used, its password is not.

    .PARAMETER Session
    Sessions (New-PSSession) to run chipsheet in.

    .PARAMETER Credential
    The account for -ComputerName; for -HostName, its user name.

    .PARAMETER ThrottleLimit
    How many machines to ask at once (32 when not given).

    .EXAMPLE
    Get-Chipsheet

    This machine's processor.

    .EXAMPLE
    Get-Chipsheet -ComputerName pc1, pc2, pc3 | Where-Object Cores -ge 8 | Sort-Object CPUs | Format-Table ComputerName, ModelName, Cores, CPUs

    The machines with 8 cores or more, fewest logical processors first.

    .EXAMPLE
    $names = Get-Content machines.txt
    Get-Chipsheet -ComputerName $names -Path 'C:\Program Files\chipsheet\chipsheet.exe' -ErrorVariable failed | Export-Csv cpus.csv -NoTypeInformation
    $failed.TargetObject

    Every machine of a list, each running the program installed at the same path, into one CSV
    with every column; then the names of the machines that gave no report.

    .EXAMPLE
    Get-Chipsheet -HostName admin@server1, server2:2222 | Where-Object Flags -contains 'avx512f'

    Through SSH, the machines whose processors have AVX-512.

    .OUTPUTS
    Chipsheet.Processor
    #>
    [CmdletBinding(DefaultParameterSetName = 'Here')]
    [OutputType('Chipsheet.Processor')]
    param(
        [string] $Path,

        [Parameter(ParameterSetName = 'ComputerName', Mandatory = $true, Position = 0)]
        [string[]] $ComputerName,

        [Parameter(ParameterSetName = 'HostName', Mandatory = $true)]
        [string[]] $HostName,

        [Parameter(ParameterSetName = 'Session', Mandatory = $true)]
        [System.Management.Automation.Runspaces.PSSession[]] $Session,

        [Parameter(ParameterSetName = 'ComputerName')]
        [Parameter(ParameterSetName = 'HostName')]
        [System.Management.Automation.PSCredential]
        [System.Management.Automation.Credential()]
        $Credential = [System.Management.Automation.PSCredential]::Empty,

        [Parameter(ParameterSetName = 'ComputerName')]
        [Parameter(ParameterSetName = 'HostName')]
        [Parameter(ParameterSetName = 'Session')]
        [ValidateRange(1, 10000)]
        [int] $ThrottleLimit = 32
    )
    if ($PSCmdlet.ParameterSetName -eq 'Here') {
        $run = & $ChipsheetProgramRun $Path $ChipsheetBesideModule
        Write-ChipsheetRun $PSCmdlet $run ([System.Environment]::MachineName)
        return
    }
    if ($PSCmdlet.ParameterSetName -eq 'HostName' -and $PSVersionTable.PSVersion.Major -lt 6) {
        $PSCmdlet.ThrowTerminatingError((New-Object System.Management.Automation.ErrorRecord (
            New-Object System.NotSupportedException '-HostName (SSH) needs PowerShell 7'),
            'ChipsheetNoSSH', 'NotImplemented', $HostName))
    }

    # One job per machine, so that each result and each error is known to be that machine's,
    # with at most ThrottleLimit of them running.
    $waiting = New-Object System.Collections.Generic.Queue[object]
    foreach ($target in (Get-ChipsheetTargets $PSCmdlet.ParameterSetName $ComputerName $HostName $Session $Credential)) {
        $waiting.Enqueue($target)
    }
    $running = New-Object System.Collections.Generic.List[object]
    try {
        while ($waiting.Count -gt 0 -or $running.Count -gt 0) {
            while ($waiting.Count -gt 0 -and $running.Count -lt $ThrottleLimit) {
                $target = $waiting.Dequeue()
                $connection = $target.Connection
                try {
                    $job = Invoke-Command @connection -ScriptBlock $ChipsheetProgramRun -ArgumentList $Path, $null -AsJob -ErrorAction Stop
                    $running.Add(@{ Name = $target.Name; Job = $job })
                } catch {
                    Write-ChipsheetError $PSCmdlet $target.Name $_.Exception.Message 'ChipsheetUnreachable' 'ConnectionError'
                }
            }
            if ($running.Count -eq 0) { continue }
            $null = Wait-Job -Job ($running.ToArray() | ForEach-Object { $_.Job }) -Any
            foreach ($entry in $running.ToArray()) {
                # A job that waits for input (Blocked) never gets it: it ends here too, or
                # Wait-Job -Any would return at once for ever.
                if ($entry.Job.State -in 'Running', 'NotStarted', 'Stopping') { continue }
                $null = $running.Remove($entry)
                # Read from the job rather than through Receive-Job, whose errors would reach
                # the caller's -ErrorVariable besides the one error that names the machine.
                $runs = @($entry.Job.ChildJobs | ForEach-Object { $_.Output.ReadAll() })
                $failures = @($entry.Job.ChildJobs | ForEach-Object { $_.Error.ReadAll() })
                $reason = $entry.Job.ChildJobs | ForEach-Object { $_.JobStateInfo.Reason } | Where-Object { $_ }
                Remove-Job -Job $entry.Job -Force
                if ($runs.Count -gt 0 -and $null -ne $runs[0].PSObject.Properties['Problem']) {
                    Write-ChipsheetRun $PSCmdlet $runs[0] $entry.Name
                    continue
                }
                $why = @(@($reason | ForEach-Object { $_.Message }) + @($failures | ForEach-Object { $_.Exception.Message })) -join ' '
                if (-not $why) { $why = "the run ended as $($entry.Job.State) without a report" }
                Write-ChipsheetError $PSCmdlet $entry.Name $why 'ChipsheetNotRun' 'ConnectionError'
            }
        }
    } finally {
        foreach ($entry in $running) { Remove-Job -Job $entry.Job -Force }
    }
}
