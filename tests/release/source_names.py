#!/usr/bin/python3
"""Checks that the documents of an unpacked release zip name no file or folder of the source
tree that the zip does not hold: the zip is all that a user has, and a name such as
docs/corpus.md or CONTRIBUTING.md would send them looking for what they cannot reach.

    source_names.py TREE UNPACKED DOCUMENT...

TREE is the source tree the zip was made from, UNPACKED the zip's files, each DOCUMENT a path
relative to UNPACKED. All of a document's text counts, code and link targets included. A name of
the tree is
- a relative path with a '/' whose first part is a top-level entry of TREE (docs/corpus.md,
  tests/, scripts/release, tests/machines/*.dump), taken from the document's own folder when it
  starts with ./ or ../;
- a file name of TREE with its extension (CONTRIBUTING.md, feature_tables.cpp).
The zip holds a path when it has that file or folder, and a file name when it has a file of that
name. An address with a scheme (https://host/...) names nothing of the tree, nor does a word
without a '/' or an extension, such as cmd or chipsheet-dump, even where the tree has a folder of
that name.

The tree's files are those git lists (tracked, or untracked and not ignored) when TREE is a git
work tree, else every file under TREE but the build's own folders, build/ and dist/.

Prints one line per name, "DOCUMENT:LINE: NAME: what is wrong", and exits with status 1 when
there is any.
"""

import os
import posixpath
import re
import subprocess
import sys

WORD = re.compile(r"[\w.*/-]+")
# Top-level folders that a build or a release makes in the tree, which no commit holds.
MADE_BY_BUILDS = {".git", "build", "dist"}


def walked_files(root, left_out=frozenset()):
    """The files under root, as paths relative to it, but for its top-level folders left_out."""
    files = set()
    for folder, subfolders, names in os.walk(root):
        relative = os.path.relpath(folder, root).replace(os.sep, "/")
        if relative == ".":
            subfolders[:] = [name for name in subfolders if name not in left_out]
        files.update(posixpath.normpath(posixpath.join(relative, name)) for name in names)
    return files


def tree_files(tree):
    """The tree's files, as paths relative to it."""
    if os.path.exists(os.path.join(tree, ".git")):
        listed = subprocess.run(
            ["git", "-C", tree, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
            capture_output=True, check=False)
        if listed.returncode == 0:
            return {name for name in listed.stdout.decode("utf-8").split("\0") if name}
    return walked_files(tree, MADE_BY_BUILDS)


def folders_of(files):
    """Every folder that holds one of the files, at any depth."""
    folders = set()
    for name in files:
        parts = name.split("/")[:-1]
        folders.update("/".join(parts[:end]) for end in range(1, len(parts) + 1))
    return folders


def file_names(files):
    return {posixpath.basename(name) for name in files}


def main(arguments):
    if len(arguments) < 2 or any(argument.startswith("-") for argument in arguments):
        print("usage: source_names.py TREE UNPACKED DOCUMENT...", file=sys.stderr)
        return 2
    tree, unpacked, documents = arguments[0], arguments[1], arguments[2:]
    source = tree_files(tree)
    top_level = {name.split("/")[0] for name in source}
    source_file_names = {name for name in file_names(source) if "." in name}
    zipped = walked_files(unpacked)
    held = zipped | folders_of(zipped)
    held_file_names = file_names(zipped)

    problems = []
    for document in documents:
        with open(os.path.join(unpacked, document), encoding="utf-8") as text:
            lines = text.read().splitlines()
        for number, line in enumerate(lines, start=1):
            for word in WORD.findall(line):
                word = word.rstrip(".")
                if "/" in word:
                    # An option such as /c, an absolute path or what follows the scheme of an
                    # address (https://host/...) starts with '/': its first part is empty.
                    path = word
                    if word.split("/")[0] in (".", ".."):
                        path = posixpath.join(posixpath.dirname(document), word)
                    path = posixpath.normpath(path)
                    if path.split("/")[0] in top_level and path not in held:
                        problems.append(f"{document}:{number}: {word}: a path of the source "
                                        "tree, which the zip does not hold")
                elif word in source_file_names and word not in held_file_names:
                    problems.append(f"{document}:{number}: {word}: a file of the source tree, "
                                    "which the zip does not hold")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
