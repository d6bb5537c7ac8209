#!/usr/bin/env bash
# Get-Chipsheet -HostName and -Session through SSH to this machine, with a server of the test's
# own on 127.0.0.1 (ssh_server.sh) whose sessions run the real chipsheet.exe under Wine: a
# machine that answers gives its object, one that cannot be reached (a closed port) and one
# without the program give each one error that names it, and the others still answer.
source "$(dirname "$0")/../e2e/lib/common.sh"
source "$(dirname "$0")/wine_programs.sh"
source "$(dirname "$0")/ssh_server.sh"

# sshd logs a user in only when it runs as root.
[ "$(id -u)" = 0 ] || skip "the SSH server of the test needs root"
write_wine_program "$work_dir"
start_ssh_server "$work_dir/ssh" "$work_dir/bin:/usr/local/bin:/usr/bin:/bin"
closed_port

PATH=$work_dir/ssh/bin:$PATH \
    CHIPSHEET_MODULE=$(realpath "$(dirname "$0")/../../powershell/Chipsheet/Chipsheet.psd1") \
    CHIPSHEET_TEST_DIR=$work_dir CHIPSHEET_SSH_PORT=$ssh_port CHIPSHEET_CLOSED_PORT=$closed_port \
    bash "$(dirname "$0")/pester.sh" "$(dirname "$0")/Get-Chipsheet.Remoting.Tests.ps1"
