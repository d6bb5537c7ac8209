# Fake processor topologies for Wine, shown to chipsheet.exe through bind mounts over
# /sys/devices/system/cpu and /sys/devices/system/node in a private mount namespace.
# Sourced after common.sh, not run.
#
# Wine 8 builds its processor records from these files only, read by every process at start:
#   cpu/online                                  the processors to enumerate
#   cpuN/topology/physical_package_id           the package (socket) of processor N
#   cpuN/topology/thread_siblings_list          its first entry names N's core
#   cpuN/topology/thread_siblings               the hex mask of that core's processors
#   cpuN/cache/index0..3/{shared_cpu_map,level,ways_of_associativity,coherency_line_size,
#                         size,type}            one cache each; without any of the six the
#                                               index is skipped, and index4 on is never read
#   node/online, nodeK/cpumap                   the NUMA nodes; without node/online, one node
# Without cpu/online the query fails. Wine also limits the process affinity to the processors
# of cpu/online, and the C library takes its processor count from it.

fake_sysfs_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Skips the test where this machine or user cannot give a process its own mounts.
require_private_mounts() {
    [ "$(id -u)" = 0 ] || skip "bind mounts over /sys need root"
    local probe=$work_dir/probe
    mkdir -p "$probe"
    unshare -m mount --bind "$probe" /sys/devices/system/cpu 2>"$probe.err" ||
        skip "no private mount namespace with bind mounts here: $(head -n 1 "$probe.err")"
}

# The processors among 0 to N-1 that this process may run on, as a taskset list: a fake
# topology of N processors is shown to a program that runs on these, and "CPU(s)" counts them
# whatever the tree says. Skips when there is none.
#   processors_of_fake_tree N
processors_of_fake_tree() {
    local cpu list=
    for ((cpu = 0; cpu < $1; cpu++)); do
        if taskset -c "$cpu" true 2>/dev/null; then
            list+=${list:+,}$cpu
        fi
    done
    [ -n "$list" ] || skip "this process may run on none of processors 0-$(($1 - 1))"
    echo "$list"
}

# Writes a regular topology: SOCKETS x CORES x THREADS processors, numbered core by core,
# spread evenly over NODES nodes, with the caches given as LEVEL:TYPE:KIB:SCOPE, where TYPE is
# Data, Instruction or Unified and SCOPE is core (one per core) or package (one per socket).
#   write_topology ROOT SOCKETS CORES THREADS NODES CACHE...
write_topology() {
    local root=$1 sockets=$2 cores=$3 threads=$4 nodes=$5
    shift 5
    local total=$((sockets * cores * threads)) per_socket=$((cores * threads))
    local s c t n i cpu first dir core_mask package_mask siblings
    local level type kib scope
    mkdir -p "$root/cpu" "$root/node"
    echo "0-$((total - 1))" >"$root/cpu/online"
    for ((s = 0; s < sockets; s++)); do
        package_mask=$((((1 << per_socket) - 1) << (s * per_socket)))
        for ((c = 0; c < cores; c++)); do
            first=$(((s * cores + c) * threads))
            core_mask=$((((1 << threads) - 1) << first))
            siblings=$first
            [ "$threads" -eq 1 ] || siblings="$first-$((first + threads - 1))"
            for ((t = 0; t < threads; t++)); do
                cpu=$((first + t))
                dir=$root/cpu/cpu$cpu
                mkdir -p "$dir/topology"
                echo "$s" >"$dir/topology/physical_package_id"
                echo "$siblings" >"$dir/topology/thread_siblings_list"
                printf '%08x\n' "$core_mask" >"$dir/topology/thread_siblings"
                i=0
                for spec in "$@"; do
                    IFS=: read -r level type kib scope <<<"$spec"
                    mkdir -p "$dir/cache/index$i"
                    echo "$level" >"$dir/cache/index$i/level"
                    echo "$type" >"$dir/cache/index$i/type"
                    echo "${kib}K" >"$dir/cache/index$i/size"
                    echo 8 >"$dir/cache/index$i/ways_of_associativity"
                    echo 64 >"$dir/cache/index$i/coherency_line_size"
                    if [ "$scope" = core ]; then
                        printf '%08x\n' "$core_mask"
                    else
                        printf '%08x\n' "$package_mask"
                    fi >"$dir/cache/index$i/shared_cpu_map"
                    i=$((i + 1))
                done
            done
        done
    done
    echo "0-$((nodes - 1))" >"$root/node/online"
    for ((n = 0; n < nodes; n++)); do
        mkdir -p "$root/node/node$n"
        printf '%08x\n' $((((1 << (total / nodes)) - 1) << (n * total / nodes))) \
            >"$root/node/node$n/cpumap"
    done
}

# Runs chipsheet.exe on the processors of a taskset list with the fake tree in place of the
# real one.
#   run_on_topology OUT_FILE ROOT PROCESSORS
run_on_topology() {
    own_wine_server # its server must see the fake tree
    run_chipsheet "$1" taskset -c "$3" unshare -m bash "$fake_sysfs_lib/in_fake_sysfs.sh" "$2"
}

# The rows that the topology decides, in report order, from Socket(s) on; the registry's
# "CPU max MHz" row, which may stand among them, is left out.
topology_rows() {
    grep -a -E '^(Socket\(s\)|Core\(s\)|Core\(s\) per socket|Thread\(s\) per core|NUMA node\(s\)|L[0-9]+[di]? cache):' "$1" || true
}
