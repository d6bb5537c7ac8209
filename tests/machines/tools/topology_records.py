#!/usr/bin/python3
"""Encodes the topology records of the corpus's machines as dump lines.

    tests/machines/tools/topology_records.py MACHINE        # topology-call and topology-bytes
    tests/machines/tools/topology_records.py --reg FILE     # reg and reg-stdout lines

The records are written at the byte layouts that docs/topology-records.md gives, as the Windows
SDK headers publish them for GetLogicalProcessorInformationEx (little-endian, in the Windows 10
or the Windows 11 form), one `topology-bytes` line per record with a comment line that says
what it is. This only encodes what a machine below declares: it neither walks nor counts the
records, and the expected report lines of a dump are written by hand, never computed here. The
dumps hold the output; nothing runs this script when the tests run.

`--reg FILE` reads lines `NAME<TAB>TYPE<TAB>VALUE` and prints what reg.exe writes for
`reg query <key> /v NAME` when the value exists: a blank line, the key, the value line with
four-space separators, a blank line, all with CRLF.
"""

import struct
import sys

WINDOWS_10 = "windows10"  # cache and NUMA records: GroupCount 0 and exactly one mask
WINDOWS_11 = "windows11"  # cache and NUMA records: GroupCount and one mask per group

CORE, NUMA_NODE, CACHE, PACKAGE, GROUP, DIE, MODULE = 0, 1, 2, 3, 4, 5, 7
UNIFIED, INSTRUCTION, DATA = 0, 1, 2
KIB = 1024
MIB = 1024 * KIB


def group_affinity(mask, group=0):
    return struct.pack("<QH6x", mask, group)


def head(relationship, body):
    return struct.pack("<II", relationship, 8 + len(body)) + body


def processor(relationship, masks, flags=0, efficiency=0):
    """Core, package, die or module: masks is a list of (mask, group)."""
    body = struct.pack("<BB20xH", flags, efficiency, len(masks))
    body += b"".join(group_affinity(m, g) for m, g in masks)
    return head(relationship, body)


def group_count_and_masks(masks, layout):
    if layout == WINDOWS_10:
        assert len(masks) == 1, "before Windows 11 a record holds exactly one mask"
        return struct.pack("<H", 0) + group_affinity(*masks[0])
    return struct.pack("<H", len(masks)) + b"".join(group_affinity(m, g) for m, g in masks)


def cache(level, kind, associativity, line, size, masks, layout):
    body = struct.pack("<BBHII18x", level, associativity, line, size, kind)
    return head(CACHE, body + group_count_and_masks(masks, layout))


def numa_node(number, masks, layout):
    body = struct.pack("<I18x", number)
    return head(NUMA_NODE, body + group_count_and_masks(masks, layout))


def group(groups, maximum=None):
    """groups: list of (MaximumProcessorCount, ActiveProcessorCount, ActiveProcessorMask)."""
    body = struct.pack("<HH20x", maximum or len(groups), len(groups))
    for most, active, mask in groups:
        body += struct.pack("<BB38xQ", most, active, mask)
    return head(GROUP, body)


KIND_NAMES = {UNIFIED: "unified", INSTRUCTION: "instruction", DATA: "data"}
RELATION_NAMES = {CORE: "core", NUMA_NODE: "NUMA node", PACKAGE: "package", GROUP: "group",
                  DIE: "die", MODULE: "module"}


class Machine:
    """Records in the order they are added, each with a description for its comment line."""

    def __init__(self, layout):
        self.layout = layout
        self.records = []

    def add(self, record, text):
        self.records.append((record, text))

    def processor(self, relationship, masks, flags=0, efficiency=0):
        text = f"{RELATION_NAMES[relationship]} {masks_text(masks)}"
        if relationship == CORE:
            text += f" Flags {flags} EfficiencyClass {efficiency}"
        self.add(processor(relationship, masks, flags, efficiency), text)

    def cache(self, level, kind, associativity, size, masks, line=64):
        text = (f"cache L{level} {KIND_NAMES[kind]} {size_text(size)} assoc {associativity}"
                f" line {line} {masks_text(masks)}")
        self.add(cache(level, kind, associativity, line, size, masks, self.layout), text)

    def numa_node(self, number, masks):
        self.add(numa_node(number, masks, self.layout),
                 f"NUMA node {number} {masks_text(masks)}")

    def group(self, groups, maximum=None):
        text = "group " + ", ".join(
            f"MaximumProcessorCount {m} ActiveProcessorCount {a} ActiveProcessorMask {hex(mask)}"
            for m, a, mask in groups)
        self.add(group(groups, maximum), text)


def masks_text(masks):
    return " ".join(f"{hex(m)}@{g}" for m, g in masks)


def size_text(size):
    return f"{size // MIB} MiB" if size % MIB == 0 else f"{size // KIB} KiB"


def one_socket(layout, cores, smt, l1d, l1i, l2, l3, cores_per_l3=None):
    """A package of identical cores, each with a private L1d, L1i and L2 (associativity, size),
    and an L3 shared by each run of `cores_per_l3` cores (all by default), listed after the
    first core of its run, then one NUMA node and the group, as Windows 10 and 11 list them."""
    threads = 2 if smt else 1
    everything = [((1 << (cores * threads)) - 1, 0)]
    cores_per_l3 = cores_per_l3 or cores
    m = Machine(layout)
    m.processor(PACKAGE, everything)
    for core in range(cores):
        mask = [(((1 << threads) - 1) << (threads * core), 0)]
        m.processor(CORE, mask, flags=1 if smt else 0)
        m.cache(1, DATA, *l1d, mask)
        m.cache(1, INSTRUCTION, *l1i, mask)
        m.cache(2, UNIFIED, *l2, mask)
        if core % cores_per_l3 == 0:
            shared = ((1 << (cores_per_l3 * threads)) - 1) << (threads * core)
            m.cache(3, UNIFIED, *l3, [(shared, 0)])
    m.numa_node(0, everything)
    m.group([(cores * threads, cores * threads, everything[0][0])])
    return m


def i7_8700():
    """The 28 records of the Core i7-8700 recording, in their recorded order."""
    return one_socket(WINDOWS_10, 6, True, (8, 32 * KIB), (8, 32 * KIB), (4, 256 * KIB),
                      (16, 12 * MIB))


def hybrid_6p4e():
    """Made up: six P cores with SMT (EfficiencyClass 1), each its own module with a private
    L2, and four E cores (EfficiencyClass 0) in one module that shares an L2; Windows 11
    layout, with a die record."""
    m = Machine(WINDOWS_11)
    everything = [(0xFFFF, 0)]
    m.processor(PACKAGE, everything)
    m.processor(DIE, everything)
    for core in range(6):
        mask = [(0x3 << (2 * core), 0)]
        m.processor(CORE, mask, flags=1, efficiency=1)
        m.cache(1, DATA, 12, 48 * KIB, mask)
        m.cache(1, INSTRUCTION, 8, 32 * KIB, mask)
        m.cache(2, UNIFIED, 10, 1280 * KIB, mask)
        m.processor(MODULE, mask)
        if core == 0:
            m.cache(3, UNIFIED, 10, 20 * MIB, everything)
    for core in range(4):
        mask = [(1 << (12 + core), 0)]
        m.processor(CORE, mask, flags=0, efficiency=0)
        m.cache(1, DATA, 8, 32 * KIB, mask)
        m.cache(1, INSTRUCTION, 8, 64 * KIB, mask)
    m.processor(MODULE, [(0xF000, 0)])
    m.cache(2, UNIFIED, 16, 2 * MIB, [(0xF000, 0)])
    m.numa_node(0, everything)
    m.group([(16, 16, 0xFFFF)])
    return m


def two_groups_96():
    """Made up: two sockets of 24 cores with SMT (96 logical processors), each socket its own
    NUMA node and its own processor group of 48; Windows Server 2022 layout."""
    m = Machine(WINDOWS_11)
    socket_mask = (1 << 48) - 1
    for socket in range(2):
        m.processor(PACKAGE, [(socket_mask, socket)])
        for core in range(24):
            mask = [(0x3 << (2 * core), socket)]
            m.processor(CORE, mask, flags=1)
            m.cache(1, DATA, 8, 32 * KIB, mask)
            m.cache(1, INSTRUCTION, 8, 32 * KIB, mask)
            m.cache(2, UNIFIED, 16, 1 * MIB, mask)
            if core == 0:
                m.cache(3, UNIFIED, 11, 33 * MIB, [(socket_mask, socket)])
        m.numa_node(socket, [(socket_mask, socket)])
    m.group([(48, 48, socket_mask), (48, 48, socket_mask)])
    return m


def zen1_8c16t():
    """Made up: eight cores with SMT in two core complexes, each with an 8 MiB L3."""
    return one_socket(WINDOWS_10, 8, True, (8, 32 * KIB), (4, 64 * KIB), (8, 512 * KIB),
                      (16, 8 * MIB), cores_per_l3=4)


def piledriver_4m8t():
    """Made up: four modules shown as four cores of two logical processors, a 16 KiB L1d for
    each logical processor and an L1i and L2 for each module, one shared L3."""
    m = Machine(WINDOWS_10)
    m.processor(PACKAGE, [(0xFF, 0)])
    for module in range(4):
        mask = [(0x3 << (2 * module), 0)]
        m.processor(CORE, mask, flags=1)
        for thread in range(2):
            m.cache(1, DATA, 4, 16 * KIB, [(1 << (2 * module + thread), 0)])
        m.cache(1, INSTRUCTION, 2, 64 * KIB, mask)
        m.cache(2, UNIFIED, 16, 2 * MIB, mask)
        if module == 0:
            m.cache(3, UNIFIED, 64, 8 * MIB, [(0xFF, 0)])
    m.numa_node(0, [(0xFF, 0)])
    m.group([(8, 8, 0xFF)])
    return m


def phenom2_4c():
    """Made up: four cores without SMT, private L1 and L2, one shared L3."""
    return one_socket(WINDOWS_10, 4, False, (2, 64 * KIB), (2, 64 * KIB), (16, 512 * KIB),
                      (48, 6 * MIB))


def malformed_cache():
    """Made up: a package record, then a cache record whose Size (16) is too short for the
    cache fields it must hold."""
    m = Machine(WINDOWS_10)
    m.processor(PACKAGE, [(0xF, 0)])
    record = bytearray(cache(1, DATA, 8, 64, 32 * KIB, [(0x1, 0)], WINDOWS_10))
    record[4:8] = struct.pack("<I", 16)
    m.add(bytes(record), "cache L1 data 32 KiB 0x1@0, its Size field set to 16")
    return m


MACHINES = {
    "i7-8700": i7_8700,
    "hybrid-6p4e": hybrid_6p4e,
    "two-groups-96": two_groups_96,
    "zen1-8c16t": zen1_8c16t,
    "piledriver-4m8t": piledriver_4m8t,
    "phenom2-4c": phenom2_4c,
    "malformed-cache": malformed_cache,
}


def print_topology(machine):
    length = sum(len(record) for record, _ in machine.records)
    # The first call, without a buffer, fails with ERROR_INSUFFICIENT_BUFFER (122) and the
    # length; the second fills the buffer.
    print(f"topology-call 1 0 {length} 122")
    print(f"topology-call 2 1 {length} 0")
    offset = 0
    for record, text in machine.records:
        print(f"# offset {offset}, {len(record)} bytes: {text}")
        print("topology-bytes " + record.hex())
        offset += len(record)


def escape(data):
    """BYTES as the dump format escapes them."""
    out = []
    for i, byte in enumerate(data):
        if byte == 0x5C:
            out.append("\\\\")
        elif 0x21 <= byte <= 0x7E or (byte == 0x20 and i != len(data) - 1):
            out.append(chr(byte))
        else:
            out.append(f"\\x{byte:02x}")
    return "".join(out)


REG_KEY = "HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0"


def print_reg(path):
    with open(path, encoding="utf-8") as values:
        for line in values:
            name, kind, value = line.rstrip("\n").split("\t")
            shown = f"\r\n{REG_KEY}\r\n    {name}    {kind}    {value}\r\n\r\n"
            print(f"reg {name} exit 0")
            print(f"reg-stdout {name} {escape(shown.encode('utf-8'))}")


def main(args):
    if len(args) == 2 and args[0] == "--reg":
        print_reg(args[1])
    elif len(args) == 1 and args[0] in MACHINES:
        print_topology(MACHINES[args[0]]())
    else:
        sys.exit("usage: topology_records.py MACHINE | --reg FILE\nmachines: " +
                 " ".join(MACHINES))


if __name__ == "__main__":
    main(sys.argv[1:])
