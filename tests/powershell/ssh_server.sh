# An SSH server of the test's own on 127.0.0.1, for PowerShell remoting to this machine: its own
# host key, client key, configuration, known hosts and PID file, key login for the test's user,
# and the powershell subsystem; stopped when the test ends. Sourced after
# tests/e2e/lib/common.sh, not run.
#   start_ssh_server DIR PATH_VARIABLE    sets ssh_port; the server's sessions get
#                                         PATH_VARIABLE as their PATH
#   closed_port                           sets closed_port: a port of 127.0.0.1 that is bound
#                                         and never listens, held until the test ends
#   DIR/bin/ssh                           the client with the test's configuration, to put first
#                                         on the PATH of whatever connects

# A port that was free a moment ago; the server's start says whether it still is.
free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

start_ssh_server() {
    local dir=$1 path_variable=$2 attempt pid
    mkdir -p "$dir/bin"
    ssh-keygen -q -t ed25519 -N '' -f "$dir/host_key" -C chipsheet-test-host
    ssh-keygen -q -t ed25519 -N '' -f "$dir/client_key" -C chipsheet-test-client
    cp "$dir/client_key.pub" "$dir/authorized_keys"
    # sshd needs its privilege separation folder; Debian makes it only when it starts the service.
    mkdir -p /run/sshd
    for attempt in 1 2 3 4 5; do
        ssh_port=$(free_port)
        cat >"$dir/sshd_config" <<CONFIG
ListenAddress 127.0.0.1
Port $ssh_port
HostKey $dir/host_key
PidFile $dir/sshd.pid
AuthorizedKeysFile $dir/authorized_keys
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
StrictModes no
UsePAM no
SetEnv PATH=$path_variable${DOTNET_ROOT:+ DOTNET_ROOT=$DOTNET_ROOT}
Subsystem powershell /usr/local/bin/pwsh -sshs -NoLogo -NoProfile
CONFIG
        /usr/sbin/sshd -D -e -f "$dir/sshd_config" 2>"$dir/sshd.log" &
        pid=$!
        at_exit "kill $pid 2>/dev/null; wait $pid 2>/dev/null"
        # Up to ten seconds for it to listen, or to end when the port was taken meanwhile.
        for _ in $(seq 100); do
            if grep -q 'Server listening' "$dir/sshd.log"; then break 2; fi
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        grep -q 'Address already in use' "$dir/sshd.log" ||
            fail "sshd did not start: $(cat "$dir/sshd.log")"
    done
    grep -q 'Server listening' "$dir/sshd.log" || fail "sshd found no free port: $(cat "$dir/sshd.log")"

    printf '[127.0.0.1]:%s %s\n' "$ssh_port" "$(cut -d' ' -f1,2 "$dir/host_key.pub")" >"$dir/known_hosts"
    cat >"$dir/ssh_config" <<CONFIG
Host *
    IdentityFile $dir/client_key
    IdentitiesOnly yes
    UserKnownHostsFile $dir/known_hosts
    GlobalKnownHostsFile /dev/null
    StrictHostKeyChecking yes
    BatchMode yes
    ConnectTimeout 20
CONFIG
    cat >"$dir/bin/ssh" <<PROGRAM
#!/bin/sh
exec /usr/bin/ssh -F '$dir/ssh_config' "\$@"
PROGRAM
    chmod +x "$dir/bin/ssh"
}

closed_port() {
    local out=$work_dir/closed_port pid
    python3 -c '
import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1], flush=True)
time.sleep(290)' >"$out" &
    pid=$!
    at_exit "kill $pid 2>/dev/null; wait $pid 2>/dev/null"
    for _ in $(seq 100); do
        [ -s "$out" ] && break
        sleep 0.1
    done
    closed_port=$(cat "$out")
    [ -n "$closed_port" ] || fail "no closed port"
}
