#!/usr/bin/python3
"""Checks that every relative link in the project's documents resolves.

    check_links.py [--version VERSION] ROOT [FILE...]

FILEs are relative to ROOT; without them, README.md, CONTRIBUTING.md and docs/*.md. The
documents are read as CommonMark (with GitHub's tables), so a link is what GitHub shows as
one: an inline link or image, also where it wraps onto the next line, a reference definition,
or the href of an HTML <a> or the src of an <img>; nothing in code. A link resolves when its
path names a file or folder inside ROOT and its #anchor, if any, names a heading or an explicit
id of the markdown file it points to; a heading's anchor is made from its text as shown, as
GitHub makes it. Links with a scheme (https:, mailto:, ...) are left alone: they cannot be
checked without a network. Also fails when a document names a release zip of another version
than the project's, so a version written out in full cannot fall behind CMakeLists.txt. The
project's version is VERSION when given (ROOT then need not be a repository: an unpacked
release zip, say), else the one CMakeLists.txt in ROOT declares.

Prints one line per broken link, "FILE:LINE: LINK: what is wrong", and exits with status 1
when there is any.
"""

import functools
import html.parser
import pathlib
import re
import sys
import unicodedata
import urllib.parse

try:
    from markdown_it import MarkdownIt
    from markdown_it.rules_inline import html_inline, image, link
except ImportError:
    # Debian's package serves Debian's interpreter, which the #! line names: another python3
    # first on the PATH (pyenv's, say) does not see it.
    print("check_links: needs markdown-it-py, Debian's python3-markdown-it (scripts/install-deps "
          "installs it), and Debian's own /usr/bin/python3 to find it", file=sys.stderr)
    sys.exit(2)

SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")
ZIP_NAME = re.compile(r"chipsheet-(\d+\.\d+\.\d+)-windows-x86_64\.zip")
PROJECT_VERSION = re.compile(r"^project\(chipsheet VERSION (\S+)", re.MULTILINE)
# What an HTML element links to, by its tag.
HTML_LINK_ATTRIBUTE = {"a": "href", "img": "src"}


def noting_line(rule):
    """The inline rule, with each token it makes knowing the line of its block it starts on:
    the parser tells only a block's lines, and a link may start on any of them."""

    def noted(state, silent):
        start, first = state.pos, len(state.tokens)
        if not rule(state, silent):
            return False
        if not silent:
            for token in state.tokens[first:]:
                token.meta.setdefault("line", state.src.count("\n", 0, start))
        return True

    return noted


def markdown_parser():
    """CommonMark with GitHub's tables and strikethrough, whose links know their lines."""
    parser = MarkdownIt("commonmark", {"store_labels": True}).enable(["table", "strikethrough"])
    for name, rule in (("link", link), ("image", image), ("html_inline", html_inline)):
        parser.inline.ruler.at(name, noting_line(rule))
    return parser


MARKDOWN = markdown_parser()


class HtmlElements(html.parser.HTMLParser):
    """The start tags of a piece of HTML: (tag, attributes, line within the piece)."""

    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.tags = []
        self.feed(text)
        self.close()

    def handle_starttag(self, tag, attrs):
        self.tags.append((tag, dict(attrs), self.getpos()[0]))

    handle_startendtag = handle_starttag


def parsed(text):
    """The markdown's links, [(line, target)] in order with lines from 1, and its anchors:
    the headings' as GitHub makes them (numbered as it numbers repeated ones) and the ids and
    names of HTML elements."""
    references = {}
    tokens = MARKDOWN.parse(text, references)
    links, anchors, seen = [], set(), {}

    def html(content, line):
        for tag, attributes, offset in HtmlElements(content).tags:
            target = attributes.get(HTML_LINK_ATTRIBUTE.get(tag, ""))
            if target is not None:
                links.append((line + offset - 1, target))
            anchors.update(attributes[name] for name in ("id", "name") if attributes.get(name))

    for index, token in enumerate(tokens):
        if token.type == "html_block":
            html(token.content, token.map[0] + 1)
        if token.type != "inline":
            continue
        if index > 0 and tokens[index - 1].type == "heading_open":
            slug = heading_slug(token.children)
            count = seen.get(slug, 0)
            seen[slug] = count + 1
            anchors.add(slug if count == 0 else f"{slug}-{count}")
        for child in token.children:
            line = token.map[0] + 1 + child.meta.get("line", 0)
            if "label" in child.meta:
                continue  # by reference: checked at the definition
            if child.type == "link_open":
                links.append((line, child.attrGet("href")))
            elif child.type == "image":
                links.append((line, child.attrGet("src")))
            elif child.type == "html_inline":
                html(child.content, line)
    for definition in references.get("references", {}).values():
        links.append((definition["map"][0] + 1, definition["href"]))
    return sorted(links, key=lambda link: link[0]), frozenset(anchors)


def heading_slug(children):
    """GitHub's anchor of a heading from its inline tokens: the text it shows, in lower case,
    keeping only letters, marks, digits, connector punctuation (_), hyphens and spaces, each
    space a hyphen. Markup, HTML tags and images show no text."""
    title = "".join(child.content for child in children
                    if child.type in ("text", "code_inline"))
    kept = []
    for character in title.lower():
        category = unicodedata.category(character)
        if character in " -" or category[0] in "LM" or category in ("Nd", "Nl", "Pc"):
            kept.append("-" if character == " " else character)
    return "".join(kept)


@functools.cache
def anchors_of(path):
    """Every anchor a markdown file offers."""
    return parsed(path.read_text(encoding="utf-8"))[1]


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
        for number, target in parsed(text)[0]:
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
