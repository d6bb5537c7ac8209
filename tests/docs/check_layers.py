#!/usr/bin/python3
"""Checks the program's includes against the layer table of docs/architecture.md.

    check_layers.py ROOT

The table under the header row "| Folder | Uses |" is the one statement of which folder of
cmd/chipsheet may use which; this check reads it from the document, so the document stays the
rule, and holds every #include of cmd/ to it. A file may include the files of its own folder,
and those of the folders its row allows, by the file's kind: a unit named *_win.* calls
Windows, every other one is portable. The cells it reads (names in backticks, a folder with
its slash, lists joined by ", "):

- Folder: a list of folders of cmd/chipsheet, or "the programs: " and a list of the program
  files directly in cmd/chipsheet (`main.cpp`) and the program folders of cmd (`cmd/NAME`).
- Uses: "the folders below" (every folder of the rows below), "nothing of the program", or
  clauses joined by "; ", each one of:
      LIST                                 for every file of the folder;
      LIST (its portable decisions)        for its portable files only (or "portable units");
      LIST (its `*_win` units)             for its *_win files only (or "unit");
      its `*_win` units also LIST          the same (or "unit").

The table itself must hold the rule it states: a folder uses only folders of rows below its
own, and names each folder of cmd/chipsheet, each file directly in it and each folder of cmd
exactly once, and nothing that is not there. A row the check cannot read is an error, as is a
folder nobody has placed in the table: a new folder takes its row before it is used.

Quoted includes are read as the compiler finds them: a name without a folder lies beside the
including file, and any other names its folder first, from cmd/chipsheet; "." and ".." are not
allowed. An include in angle brackets whose first part is a folder of the table is checked too.

Prints one line per problem, "FILE:LINE: what is wrong", and exits with status 1 when there is
any (2 on a usage error).
"""

import pathlib
import re
import sys

DOCUMENT = "docs/architecture.md"
HEADER = re.compile(r"^\|\s*Folder\s*\|\s*Uses\s*\|\s*$")
DELIMITER = re.compile(r"^\|\s*:?-+:?\s*\|\s*:?-+:?\s*\|\s*$")
FOLDER = r"`([A-Za-z0-9_-]+)/`"
FOLDER_LIST = re.compile(rf"{FOLDER}(?:, {FOLDER})*")
PROGRAM = r"`((?:cmd/)?[A-Za-z0-9_-][A-Za-z0-9_.-]*)`"
PROGRAM_LIST = re.compile(rf"the programs: ({PROGRAM}(?:, {PROGRAM})*)")
PORTABLE_CLAUSE = re.compile(r"(.+) \(its portable (?:decisions|units?)\)")
WIN_CLAUSE = re.compile(r"(.+) \(its `\*_win` units?\)")
WIN_ALSO_CLAUSE = re.compile(r"its `\*_win` units? also (.+)")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]*)"|<([^>]*)>)')
WIN_UNIT = re.compile(r"_win\.[^.]+$")
# Which files a clause of the Uses cell speaks for.
ALL, PORTABLE, WIN = "every file", "its portable files", "its *_win files"


class Row:
    def __init__(self, line, folders, programs):
        self.line = line
        self.folders = folders  # folders of cmd/chipsheet the row places
        self.programs = programs  # program files of cmd/chipsheet, and folders cmd/NAME
        self.uses = {ALL: [], PORTABLE: [], WIN: []}
        self.below = False  # "the folders below"

    def name(self):
        return ", ".join([f"{folder}/" for folder in self.folders] + self.programs)


def folder_names(text):
    """The folders of a list, in order, or None when the text is no such list."""
    if not FOLDER_LIST.fullmatch(text):
        return None
    return re.findall(FOLDER, text)


def read_uses(row, cell):
    """Fills the row's uses from its cell; returns what is wrong, or None."""
    if cell == "the folders below":
        row.below = True
        return None
    if cell == "nothing of the program":
        return None
    for clause in cell.split("; "):
        kind, listed = ALL, clause
        for pattern, clause_kind in ((PORTABLE_CLAUSE, PORTABLE), (WIN_CLAUSE, WIN),
                                     (WIN_ALSO_CLAUSE, WIN)):
            matched = pattern.fullmatch(clause)
            if matched:
                kind, listed = clause_kind, matched.group(1)
                break
        names = folder_names(listed)
        if names is None:
            return f"cannot read '{clause}' in the Uses cell"
        row.uses[kind].extend(names)
    return None


def read_table(root):
    """The rows of the table, top to bottom, and the problems met reading it."""
    try:
        lines = (root / DOCUMENT).read_text(encoding="utf-8").splitlines()
    except OSError as error:
        return [], [f"{DOCUMENT}: cannot be read: {error.strerror}"]
    headers = [number for number, line in enumerate(lines) if HEADER.match(line)]
    if len(headers) != 1:
        return [], [f"{DOCUMENT}: {len(headers)} tables with the header '| Folder | Uses |', "
                    f"expected one"]
    start = headers[0] + 1
    if start >= len(lines) or not DELIMITER.match(lines[start]):
        return [], [f"{DOCUMENT}:{start + 1}: the table's header is not followed by |---|---|"]
    rows, problems = [], []
    for number in range(start + 1, len(lines)):
        line = lines[number]
        if not line.startswith("|"):
            break
        where = f"{DOCUMENT}:{number + 1}"
        cells = line.strip().split("|")
        if len(cells) != 4 or cells[0] or cells[3]:
            problems.append(f"{where}: a row of two cells expected: {line}")
            continue
        folder_cell, uses_cell = cells[1].strip(), cells[2].strip()
        programs = PROGRAM_LIST.fullmatch(folder_cell)
        if programs:
            row = Row(number + 1, [], re.findall(PROGRAM, programs.group(1)))
        else:
            folders = folder_names(folder_cell)
            if folders is None:
                problems.append(f"{where}: cannot read the Folder cell '{folder_cell}'")
                continue
            row = Row(number + 1, folders, [])
        problem = read_uses(row, uses_cell)
        if problem:
            problems.append(f"{where}: {problem}")
            continue
        rows.append(row)
    if not rows and not problems:
        problems.append(f"{DOCUMENT}:{start + 1}: the table has no rows")
    return rows, problems


def program_path(root, program):
    """A program of the table: a folder cmd/NAME, or a file directly in cmd/chipsheet."""
    if program.startswith("cmd/"):
        return root / program
    return root / "cmd" / "chipsheet" / program


def table_problems(root, rows):
    """What the table says that is not so (a use of a folder that is not below, a name given
    twice or not on disk), and what is on disk that it does not name."""
    problems = []
    placed, programs = {}, {}  # name -> index of its row
    for index, row in enumerate(rows):
        for names, where, suffix in ((row.folders, placed, "/"), (row.programs, programs, "")):
            for name in names:
                if name in where:
                    problems.append(f"{DOCUMENT}:{row.line}: {name}{suffix} is named already, "
                                    f"at line {rows[where[name]].line}")
                where.setdefault(name, index)
    for index, row in enumerate(rows):
        for folder in (folder for used in row.uses.values() for folder in used):
            if folder not in placed:
                problems.append(f"{DOCUMENT}:{row.line}: {row.name()} uses {folder}/, which has "
                                f"no row")
            elif placed[folder] <= index:
                problems.append(f"{DOCUMENT}:{row.line}: {row.name()} uses {folder}/, which is "
                                f"not below it")

    source = root / "cmd" / "chipsheet"
    for folder, index in placed.items():
        if not (source / folder).is_dir():
            problems.append(f"{DOCUMENT}:{rows[index].line}: {folder}/ is no folder of "
                            f"cmd/chipsheet")
    for program, index in programs.items():
        path = program_path(root, program)
        if not (path.is_dir() if program.startswith("cmd/") else path.is_file()):
            problems.append(f"{DOCUMENT}:{rows[index].line}: {path.relative_to(root)}: no such "
                            f"{'folder' if program.startswith('cmd/') else 'file'}")
    for entry in sorted(source.iterdir()) if source.is_dir() else []:
        if entry.is_dir() and entry.name not in placed:
            problems.append(f"cmd/chipsheet/{entry.name}/: a folder the table in {DOCUMENT} "
                            f"does not place; give it a row")
        elif not entry.is_dir() and entry.name not in programs:
            problems.append(f"cmd/chipsheet/{entry.name}: a file the table in {DOCUMENT} does "
                            f"not name among the programs")
    for entry in sorted((root / "cmd").iterdir()) if (root / "cmd").is_dir() else []:
        if entry.name != "chipsheet" and f"cmd/{entry.name}" not in programs:
            problems.append(f"cmd/{entry.name}: not named among the programs of the table in "
                            f"{DOCUMENT}")
    return problems


def include_problem(rows, placed, owner, path, included, quoted):
    """Why the file PATH, of the folder or program OWNER = (its name, its row), may not include
    INCLUDED, or None when it may."""
    own, row = owner
    parts = included.split("/")
    if quoted and len(parts) == 1:
        if (path.parent / included).is_file():
            return None  # beside the file: its own folder
        return "names no folder, and no such file lies beside it; write FOLDER/FILE"
    if not quoted and parts[0] not in placed:
        return None  # the system's or a library's
    if included.startswith("/") or any(part in ("", ".", "..") for part in parts):
        return "a path the table cannot place; write FOLDER/FILE, from cmd/chipsheet"
    folder = parts[0]
    if folder not in placed:
        return f"{folder}/ is no folder of the table"
    if folder in row.folders and own == f"{folder}/":
        return None
    if placed[folder] <= rows.index(row):
        return f"{folder}/ is not below {own} in the table"
    if row.below:
        return None
    win_unit = bool(WIN_UNIT.search(path.name))
    allowed = row.uses[ALL] + row.uses[WIN if win_unit else PORTABLE]
    if folder in allowed:
        return None
    if folder in row.uses[PORTABLE if win_unit else WIN]:
        return f"only the {'portable files' if win_unit else '*_win units'} of {own} may use " \
               f"{folder}/"
    uses = ", ".join(f"{name}/" for name in allowed) or "nothing"
    return f"{own} does not use {folder}/: its {'*_win units' if win_unit else 'files'} use " \
           f"{uses}"


def include_problems(root, rows):
    placed = {folder: index for index, row in enumerate(rows) for folder in row.folders}
    # Where each folder's or program's files are, with its name and its row.
    owners = [(root / "cmd" / "chipsheet" / folder, (f"{folder}/", row))
              for row in rows for folder in row.folders]
    owners += [(program_path(root, program), (program, row))
               for row in rows for program in row.programs]
    problems = []
    for top, owner in owners:
        files = [top] if top.is_file() else sorted(p for p in top.rglob("*") if p.is_file())
        for path in files:
            text = path.read_text(encoding="utf-8", errors="surrogateescape")
            for number, line in enumerate(text.splitlines(), start=1):
                found = INCLUDE.match(line)
                if not found:
                    continue
                quoted = found.group(1) is not None
                included = found.group(1) if quoted else found.group(2)
                problem = include_problem(rows, placed, owner, path, included, quoted)
                if problem:
                    shown = f'"{included}"' if quoted else f"<{included}>"
                    problems.append(f"{path.relative_to(root)}:{number}: #include {shown}: "
                                    f"{problem}")
    return problems


def main(arguments):
    if len(arguments) != 1 or arguments[0].startswith("-"):
        print("usage: check_layers.py ROOT", file=sys.stderr)
        return 2
    root = pathlib.Path(arguments[0]).resolve()
    rows, problems = read_table(root)
    if not problems:
        problems = table_problems(root, rows)
    if not problems:
        problems = include_problems(root, rows)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
