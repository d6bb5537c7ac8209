#!/usr/bin/env bash
# Made-up processor topologies: counts and cache totals as each topology implies them. Every
# record counts once, however many processors share it. "CPU(s)" counts the processors the
# program may run on, so on a host with fewer processors than a topology has, it and
# "Thread(s) per core" follow from that count.
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/fake_sysfs.sh"

require_private_mounts

# One row as the report divides counts: unknown for a zero, mixed when not a whole multiple.
divided() {
    if [ "$1" = 0 ] || [ "$2" = 0 ]; then
        echo unknown
    elif [ $(($1 % $2)) != 0 ]; then
        echo mixed
    else
        echo $(($1 / $2))
    fi
}

# Each case: what it shows; sockets, cores per socket, threads per core and NUMA nodes; the
# caches (LEVEL:TYPE:KIB:SCOPE, see write_topology); and the rows from "NUMA node(s)" on.
cases=(
    # Private L1 and L2 caches per core and one L3 cache for the socket.
    "one socket|1 4 1 1|1:Data:48:core 1:Instruction:32:core 2:Unified:1280:core 3:Unified:12288:package|NUMA node(s):1|L1d cache:192.0 KiB|L1i cache:128.0 KiB|L2 cache:5.0 MiB|L3 cache:12.0 MiB"
    # 4 x 320 KiB is 1.25 MiB and 2 x 3200 KiB is 6.25 MiB: both halfway, both to the even digit.
    "two sockets, two nodes|2 2 2 2|1:Data:40:core 1:Instruction:32:core 2:Unified:320:core 3:Unified:3200:package|NUMA node(s):2|L1d cache:160.0 KiB|L1i cache:128.0 KiB|L2 cache:1.2 MiB|L3 cache:6.2 MiB"
)

for case in "${cases[@]}"; do
    IFS='|' read -r -a parts <<<"$case"
    what=${parts[0]}
    read -r sockets cores threads nodes <<<"${parts[1]}"
    read -r -a caches <<<"${parts[2]}"
    tree=$work_dir/sysfs-$sockets-$cores-$threads-$nodes
    write_topology "$tree" "$sockets" "$cores" "$threads" "$nodes" "${caches[@]}"
    total=$((sockets * cores * threads))
    processors=$(processors_of_fake_tree "$total")
    allowed=$(tr ',' '\n' <<<"$processors" | wc -l)

    out=$work_dir/report.txt
    run_on_topology "$out" "$tree" "$processors"
    expect_round_trip
    expect_status 0 "$out.err" "exit status ($what)"
    expect_row "$out" "CPU(s)" "$allowed"
    expected=$(
        row "Socket(s)" "$sockets"
        row "Core(s)" $((sockets * cores))
        row "Core(s) per socket" "$cores"
        row "Thread(s) per core" "$(divided "$allowed" $((sockets * cores)))"
        for expected_row in "${parts[@]:3}"; do
            row "${expected_row%%:*}" "${expected_row#*:}"
        done
    )
    expect_equal "$(topology_rows "$out")" "$expected" "topology rows ($what)"
done
