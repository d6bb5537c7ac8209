#!/usr/bin/python3
"""The code blocks of the documents (README.md, CONTRIBUTING.md, docs/*.md), read from them as
CommonMark, so that the documents themselves are what is tested.

    check_code_blocks.py [--powershell] ROOT

Every code block is fenced with one of LANGUAGES, so that a reader (and this check) knows its
shell. A `powershell` block either runs as it is written, or needs Windows itself (the registry
under HKCU: or HKLM:, Unblock-File, Get-AuthenticodeSignature, remoting, winget): such a block
follows, on the line right before its fence, the HTML comment MARKER, which readers do not see.
A marker anywhere else, or another comment right before a fence, is a block this check cannot
classify, and fails it.

With --powershell, each `powershell` block is parsed by PowerShell's own parser, and each one
without the marker is run by pwsh, on its own, with every error fatal and no variable used
unset, in a scratch folder of its own that holds what the blocks name: the release's files as
scripts/release names them (the zip, both programs, the module and SHA256SUMS), with `chipsheet` and
`chipsheet-dump` commands on the path that run the Windows programs under Wine, and the
module of ROOT/powershell on PSModulePath. The zip's name in a block is given this version, as
the release gives it. From the environment: CHIPSHEET_VERSION, and, to run the programs,
CHIPSHEET_EXE, CHIPSHEET_DUMP_EXE, CHIPSHEET_WINE_RUN and CHIPSHEET_WINEPREFIX; without the
programs, the folder holds the release's documents alone.

Prints one line per problem, "FILE:LINE: what is wrong", and exits with status 1 when there is
any. Where pwsh is missing it fails on a machine with dotnet, which can run it, and elsewhere
(GitHub's debian:12 container) exits with status 77, saying why.
"""

import hashlib
import json
import os
import pathlib
import shlex
import shutil
import subprocess
import sys
import tempfile
import zipfile

try:
    from markdown_it import MarkdownIt
except ImportError:
    # Debian's package serves Debian's interpreter, which the #! line names.
    print("check_code_blocks: needs markdown-it-py, Debian's python3-markdown-it, and Debian's "
          "own /usr/bin/python3 to find it", file=sys.stderr)
    sys.exit(2)

LANGUAGES = ("powershell", "bat", "sh", "text")
MARKER = "<!-- needs Windows -->"
SKIPPED = 77
SCRIPTS = pathlib.Path(__file__).resolve().parents[2] / "scripts"
# The release script of the tree that holds this check, which writes the zip's documents.
RELEASE = SCRIPTS / "release"
sys.path.insert(0, str(SCRIPTS))
# The release zip's name as the documents write it, VERSION standing for the version.
from publisher_facts import ZIP_NAME  # noqa: E402


def release_zip(version):
    """The zip's name as the release makes it."""
    return ZIP_NAME.replace("VERSION", version)


def documents(root):
    return ["README.md", "CONTRIBUTING.md"] + sorted(
        str(path.relative_to(root)) for path in (root / "docs").glob("*.md"))


def powershell_blocks(root, problems):
    """[(place, needs_windows, text)] of every `powershell` block; what cannot be classified
    goes to problems."""
    parser = MarkdownIt("commonmark").enable(["table"])
    blocks = []
    for name in documents(root):
        tokens = parser.parse((root / name).read_text(encoding="utf-8"))
        for index, token in enumerate(tokens):
            place = f"{name}:{token.map[0] + 1}" if token.map else name
            following = tokens[index + 1] if index + 1 < len(tokens) else None
            if token.type == "code_block":
                problems.append(f"{place}: an indented code block: fence it with its language, "
                                f"one of {', '.join(LANGUAGES)}")
            elif token.type == "fence":
                language = token.info.strip()
                if language not in LANGUAGES:
                    problems.append(f"{place}: a block of language '{language}', not one of "
                                    f"{', '.join(LANGUAGES)}")
                elif language == "powershell":
                    previous = tokens[index - 1] if index > 0 else None
                    marked = (previous is not None and previous.type == "html_block"
                              and previous.content.strip() == MARKER
                              and previous.map[1] == token.map[0])
                    blocks.append((place, marked, token.content))
            elif token.type == "html_block" and token.content.strip() == MARKER:
                if not (following is not None and following.type == "fence"
                        and following.info.strip() == "powershell"
                        and following.map[0] == token.map[1]):
                    problems.append(f"{place}: {MARKER} is not on the line right before a "
                                    "powershell block's fence")
            elif token.type == "html_block" and following is not None and following.type == "fence":
                problems.append(f"{place}: a comment right before a block that is not {MARKER}: "
                                "the block cannot be classified")
            elif token.type == "html_block" and "needs windows" in token.content.lower():
                problems.append(f"{place}: a marker not written as {MARKER}")
            elif token.type == "inline" and "needs windows" in token.content.lower() and any(
                    child.type == "html_inline" for child in token.children):
                problems.append(f"{place}: {MARKER} inside a paragraph")
    return blocks


def pwsh_or_status():
    """pwsh's path, or the status to exit with when it is missing."""
    pwsh = shutil.which("pwsh")
    if pwsh:
        return pwsh, None
    if shutil.which("dotnet"):
        print("check_code_blocks: pwsh is missing on a machine with dotnet, which can run it "
              "(scripts/install-deps installs it)", file=sys.stderr)
        return None, 1
    print("check_code_blocks: skipped: no pwsh here, and no dotnet to run it", file=sys.stderr)
    return None, SKIPPED


def pwsh_environment(**names):
    """This environment, with names added, and pwsh's messages without colours."""
    return dict(os.environ, NO_COLOR="1", TERM="dumb", **names)


def parse_errors(pwsh, blocks, scratch):
    """[(place, message)] of PowerShell's parser for each block."""
    listing = scratch / "blocks.json"
    listing.write_text(json.dumps([{"place": p, "text": t} for p, _, t in blocks]))
    script = r"""
$ErrorActionPreference = 'Stop'
foreach ($block in (Get-Content -Raw $env:CHIPSHEET_BLOCKS | ConvertFrom-Json)) {
    $tokens = $null; $errors = $null
    [void][System.Management.Automation.Language.Parser]::ParseInput($block.text, [ref]$tokens, [ref]$errors)
    foreach ($e in $errors) { "$($block.place)`t$($e.Extent.StartLineNumber): $($e.Message)" }
}
"""
    result = subprocess.run([pwsh, "-NoLogo", "-NoProfile", "-NonInteractive", "-Command", script],
                            env=pwsh_environment(CHIPSHEET_BLOCKS=str(listing)),
                            capture_output=True, text=True)
    if result.returncode != 0:
        return [("pwsh", f"the parser did not run: {result.stderr.strip()}")]
    return [tuple(line.split("\t", 1)) for line in result.stdout.splitlines() if "\t" in line]


def release_folder(version, folder):
    """The release's files, as scripts/release names them: its zip (the programs and what the
    release writes beside them, the documents and the module), the programs and the module's
    folder, and SHA256SUMS of each file beside it."""
    documents_dir = folder.parent / "documents"
    subprocess.run([str(RELEASE), "--files", str(documents_dir)], check=True)
    folder.mkdir()
    programs = [(os.environ.get("CHIPSHEET_EXE"), "chipsheet.exe"),
                (os.environ.get("CHIPSHEET_DUMP_EXE"), "chipsheet-dump.exe")]
    programs = [(source, name) for source, name in programs if source]
    zip_name = release_zip(version)
    with zipfile.ZipFile(folder / zip_name, "w", zipfile.ZIP_DEFLATED) as archive:
        for source, name in programs:
            archive.write(source, name)
            shutil.copyfile(source, folder / name)
        for document in sorted(documents_dir.rglob("*")):
            if document.is_file():
                archive.write(document, str(document.relative_to(documents_dir)))
    # The release puts each module folder of the zip beside it too; a module folder is one that
    # holds its manifest.
    modules = sorted(path.name for path in documents_dir.iterdir()
                     if (path / f"{path.name}.psd1").is_file())
    for module in modules:
        shutil.copytree(documents_dir / module, folder / module)
    sums = [zip_name] + [name for _, name in programs] + [
        str(path.relative_to(folder)) for module in modules
        for path in sorted((folder / module).rglob("*")) if path.is_file()]
    (folder / "SHA256SUMS").write_text("".join(
        f"{hashlib.sha256((folder / name).read_bytes()).hexdigest()}  {name}\n" for name in sums))


def command_folder(folder):
    """`chipsheet` and `chipsheet-dump`, with and without `.exe` as Windows finds them, as
    commands that run the Windows programs under Wine."""
    folder.mkdir()
    wine_run = os.environ.get("CHIPSHEET_WINE_RUN")
    prefix = os.environ.get("CHIPSHEET_WINEPREFIX")
    for variable, command in (("CHIPSHEET_EXE", "chipsheet"),
                              ("CHIPSHEET_DUMP_EXE", "chipsheet-dump")):
        program = os.environ.get(variable)
        if not (program and wine_run and prefix):
            continue
        for name in (command, command + ".exe"):
            path = folder / name
            path.write_text("#!/bin/sh\nexec " + " ".join(
                shlex.quote(part) for part in (wine_run, prefix, program)) + ' "$@"\n')
            path.chmod(0o755)


# Every error stops the block, a native command that fails is an error, and so is a variable
# read before it is set; the block runs in this scope, as if typed at the prompt.
RUN_BLOCK = r"""
$ErrorActionPreference = 'Stop'
$PSNativeCommandUseErrorActionPreference = $true
Set-StrictMode -Version Latest
. $env:CHIPSHEET_BLOCK
"""


def run_block(pwsh, root, scratch, number, text):
    """The block's failure, or None when it ran without an error."""
    work = scratch / f"run-{number}"
    shutil.copytree(scratch / "release", work)
    block = scratch / f"block-{number}.ps1"
    block.write_text(text, encoding="utf-8")
    environment = pwsh_environment(CHIPSHEET_BLOCK=str(block))
    environment["PATH"] = f"{scratch / 'commands'}{os.pathsep}{environment.get('PATH', '')}"
    environment["PSModulePath"] = os.pathsep.join(
        part for part in (str(root / "powershell"), environment.get("PSModulePath")) if part)
    result = subprocess.run([pwsh, "-NoLogo", "-NoProfile", "-NonInteractive", "-Command",
                             RUN_BLOCK], cwd=work, env=environment,
                            capture_output=True, text=True, timeout=240)
    if result.returncode == 0:
        return None
    said = (result.stderr.strip() or result.stdout.strip())[-2000:]
    return f"exit status {result.returncode}: {said}"


def main(arguments):
    run = arguments[:1] == ["--powershell"]
    arguments = arguments[1:] if run else arguments
    if len(arguments) != 1 or arguments[0].startswith("-"):
        print("usage: check_code_blocks.py [--powershell] ROOT", file=sys.stderr)
        return 2
    root = pathlib.Path(arguments[0]).resolve()
    problems = []
    blocks = powershell_blocks(root, problems)
    if run and not problems:
        pwsh, status = pwsh_or_status()
        if pwsh is None:
            return status
        version = os.environ.get("CHIPSHEET_VERSION")
        if not version:
            print("check_code_blocks: CHIPSHEET_VERSION is not set", file=sys.stderr)
            return 2
        blocks = [(place, marked, text.replace(ZIP_NAME, release_zip(version)))
                  for place, marked, text in blocks]
        with tempfile.TemporaryDirectory() as scratch_name:
            scratch = pathlib.Path(scratch_name)
            errors = parse_errors(pwsh, blocks, scratch)
            problems += [f"{place}: PowerShell's parser: {message}" for place, message in errors]
            unparsed = {place for place, _ in errors}
            release_folder(version, scratch / "release")
            command_folder(scratch / "commands")
            for number, (place, marked, text) in enumerate(blocks):
                if marked or place in unparsed:
                    continue
                failure = run_block(pwsh, root, scratch, number, text)
                if failure:
                    problems.append(f"{place}: run in pwsh: {failure}")
    for problem in problems:
        print(problem)
    if run and not problems:
        ran = sum(1 for _, marked, _ in blocks if not marked)
        print(f"ok: {len(blocks)} PowerShell blocks parse, and the {ran} that need no Windows run")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
