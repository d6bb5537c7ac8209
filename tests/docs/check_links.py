#!/usr/bin/env python3
"""Checks that every relative link in the project's documents resolves.

    check_links.py [--version VERSION] ROOT [FILE...]

FILEs are relative to ROOT; without them, README.md, CONTRIBUTING.md and docs/*.md. A link
resolves when its path names a file or folder inside ROOT and its #anchor, if any, names a
heading (GitHub's anchors) or an explicit id of the markdown file it points to. Links with a
scheme (https:, mailto:, ...) are left alone: they cannot be checked without a network. Also
fails when a document names a release zip of another version than the project's, so a
version written out in full cannot fall behind CMakeLists.txt. The project's version is
VERSION when given (ROOT then need not be a repository: an unpacked release zip, say), else
the one CMakeLists.txt in ROOT declares.

Prints one line per broken link, "FILE:LINE: LINK: what is wrong", and exits with status 1
when there is any.
"""

import functools
import pathlib
import re
import sys
import unicodedata
import urllib.parse

INLINE_LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*<?([^)\s>]*)>?(?:\s+[\"'(][^)]*)?\)")
REFERENCE_DEFINITION = re.compile(r"^ {0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s.*)?$")
HTML_ID = re.compile(r"""<[^>]*\s(?:id|name)\s*=\s*["']([^"']+)["']""")
HEADING = re.compile(r"^ {0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")
ZIP_NAME = re.compile(r"chipsheet-(\d+\.\d+\.\d+)-windows-x86_64\.zip")
PROJECT_VERSION = re.compile(r"^project\(chipsheet VERSION (\S+)", re.MULTILINE)


def prose_lines(text):
    """The lines outside fenced code blocks, numbered from 1."""
    fence = None
    for number, line in enumerate(text.splitlines(), start=1):
        opening = FENCE.match(line)
        if fence is None and opening:
            fence = opening.group(1)[0] * len(opening.group(1))
            continue
        if fence is not None:
            if line.lstrip().startswith(fence):
                fence = None
            continue
        yield number, line


def heading_slug(title):
    """GitHub's anchor of a heading: the rendered text in lower case, without punctuation
    other than hyphens and underscores, each space a hyphen."""
    title = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", title)  # a link shows its text
    title = re.sub(r"<[^>]+>", "", title)  # inline HTML shows nothing of its tags
    title = title.replace("`", "").replace("*", "")
    kept = []
    for character in title.lower():
        category = unicodedata.category(character)
        if character in " -_" or category[0] in "LN" or category == "Mn":
            kept.append("-" if character == " " else character)
    return "".join(kept)


@functools.cache
def anchors_of(path):
    """Every anchor a markdown file offers: its headings' (numbered as GitHub numbers
    repeated ones) and the ids of its HTML elements."""
    anchors, seen = set(), {}
    for _, line in prose_lines(path.read_text(encoding="utf-8")):
        heading = HEADING.match(line)
        if heading:
            slug = heading_slug(heading.group(2))
            count = seen.get(slug, 0)
            seen[slug] = count + 1
            anchors.add(slug if count == 0 else f"{slug}-{count}")
        anchors.update(HTML_ID.findall(line))
    return frozenset(anchors)


def link_problem(root, document, target):
    """Why the link does not resolve, or None when it does."""
    path_part, _, anchor = target.partition("#")
    path_part, anchor = urllib.parse.unquote(path_part), urllib.parse.unquote(anchor)
    destination = (document.parent / path_part).resolve() if path_part else document
    if path_part.startswith("/"):
        return "an absolute path, which resolves nowhere but on this machine"
    if not destination.is_relative_to(root):
        return "leads out of the repository"
    if not destination.exists():
        return f"no such file or folder: {destination.relative_to(root)}"
    if anchor:
        if destination.is_dir() or destination.suffix.lower() != ".md":
            return f"an anchor into {destination.relative_to(root)}, which is no markdown file"
        if anchor not in anchors_of(destination):
            return f"no heading or id '{anchor}' in {destination.relative_to(root)}"
    return None


def main(arguments):
    version = None
    if arguments[:1] == ["--version"] and len(arguments) > 1:
        version, arguments = arguments[1], arguments[2:]
    if not arguments or arguments[0].startswith("-"):
        print("usage: check_links.py [--version VERSION] ROOT [FILE...]", file=sys.stderr)
        return 2
    root = pathlib.Path(arguments[0]).resolve()
    names = arguments[1:] or ["README.md", "CONTRIBUTING.md"] + sorted(
        str(p.relative_to(root)) for p in (root / "docs").glob("*.md"))
    origin = "--version"
    if version is None:
        origin = "CMakeLists.txt"
        declared = PROJECT_VERSION.search((root / origin).read_text(encoding="utf-8"))
        version = declared.group(1) if declared else None

    problems = []
    for name in names:
        document = root / name
        if not document.is_file():
            problems.append(f"{name}: no such document")
            continue
        text = document.read_text(encoding="utf-8")
        for number, line in prose_lines(text):
            line = CODE_SPAN.sub("", line)  # code shows link syntax, it makes no link
            targets = INLINE_LINK.findall(line)
            definition = REFERENCE_DEFINITION.match(line)
            if definition:
                targets.append(definition.group(1))
            for target in targets:
                if SCHEME.match(target):
                    continue
                problem = "an empty link" if not target else link_problem(root, document, target)
                if problem:
                    problems.append(f"{name}:{number}: {target}: {problem}")
        # Code too: a zip name is most often written as code.
        for number, line in enumerate(text.splitlines(), start=1):
            for written in ZIP_NAME.findall(line):
                if written != version:
                    problems.append(f"{name}:{number}: {written}: the project's version is "
                                    f"{version} ({origin}); write VERSION instead")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
