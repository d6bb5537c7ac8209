"""The publisher's facts (publisher.env) and what is made from them alone: the README's lines
on where to get the programs, and the addresses that the winget and Scoop manifests give.

Read by scripts/readme-lines and scripts/write-manifests; CMake reads the same file for the
version resource (cmake/publisher.cmake). Either every fact is set or none is: with none,
read_facts() gives None, and nothing may lead anywhere.
"""

import pathlib
import re
import urllib.parse

FACTS_FILE = pathlib.Path(__file__).resolve().parent.parent / "publisher.env"

# In the order of publisher.env.
NAMES = ("PUBLISHER_NAME", "HOME_PAGE", "DOWNLOAD_URL", "WINGET_ID", "SCOOP_BUCKET")

# The zip that each release publishes, VERSION standing for its version.
ZIP_NAME = "chipsheet-VERSION-windows-x86_64.zip"

# winget's PackageIdentifier: two to eight parts, each of 1 to 32 characters, joined by dots.
WINGET_ID = re.compile(r'^[^.\s\\/:*?"<>|\x01-\x1f]{1,32}(\.[^.\s\\/:*?"<>|\x01-\x1f]{1,32}){1,7}$')
# Printable ASCII without what would end a string of the version resource or a CMake list.
PLAIN_TEXT = re.compile(r'^[ -~]*$')
NOT_IN_A_FACT = set('"\\;$')

README_BEGIN = "<!-- The publisher's facts make these lines: change the facts, not the lines. -->"
README_END = "<!-- End of the lines that the publisher's facts make. -->"


class FactsError(Exception):
    """What is wrong with a facts file, or with a README's lines made from it."""


def _https_address(name, value):
    address = urllib.parse.urlsplit(value)
    if address.scheme != "https" or not address.netloc or " " in value:
        raise FactsError(f"{name} must be an https:// address, not '{value}'")


def _check(facts):
    for name, value in facts.items():
        if not PLAIN_TEXT.match(value) or NOT_IN_A_FACT & set(value) or value != value.strip():
            raise FactsError(f"{name} must be printable ASCII without quotes, backslashes, "
                             f"semicolons, dollar signs or spaces at its ends: '{value}'")
    if not 2 <= len(facts["PUBLISHER_NAME"]) <= 256:
        raise FactsError("PUBLISHER_NAME must have 2 to 256 characters")
    _https_address("HOME_PAGE", facts["HOME_PAGE"])
    _https_address("SCOOP_BUCKET", facts["SCOOP_BUCKET"])
    download = facts["DOWNLOAD_URL"]
    _https_address("DOWNLOAD_URL", download)
    if not download.endswith("/" + ZIP_NAME):
        raise FactsError(f"DOWNLOAD_URL must end in /{ZIP_NAME}, the zip's own name: '{download}'")
    if len(facts["WINGET_ID"]) > 128 or not WINGET_ID.match(facts["WINGET_ID"]):
        raise FactsError("WINGET_ID must be a winget package identifier, Publisher.Name: "
                         f"'{facts['WINGET_ID']}'")


def read_facts(path=FACTS_FILE):
    """The facts of the file as a dict in the order of NAMES, or None when none is set."""
    facts = {}
    lines = pathlib.Path(path).read_text(encoding="utf-8").split("\n")
    for number, line in enumerate(lines, 1):
        if not line or line.startswith("#"):
            continue
        name, equals, value = line.partition("=")
        if not equals or name not in NAMES:
            raise FactsError(f"{path}:{number}: not NAME=value with a NAME of {', '.join(NAMES)}")
        if name in facts:
            raise FactsError(f"{path}:{number}: {name} is given twice")
        facts[name] = value
    missing = [name for name in NAMES if name not in facts]
    if missing:
        raise FactsError(f"{path}: no line for {', '.join(missing)}")
    unset = [name for name in NAMES if not facts[name]]
    if len(unset) == len(NAMES):
        return None
    if unset:
        raise FactsError(f"{path}: set every fact or none; unset: {', '.join(unset)}")
    _check(facts)
    return {name: facts[name] for name in NAMES}


def download_url(facts, version):
    return facts["DOWNLOAD_URL"].replace("VERSION", version)


def scoop_bucket_name(facts):
    """The name the README asks users to give the bucket: the publisher's part of the winget
    identifier, in lower case."""
    return facts["WINGET_ID"].split(".")[0].lower()


def windows_block(*lines):
    """A PowerShell block of lines that only Windows runs, marked so for the test that runs the
    documents' other PowerShell blocks (tests/docs/check_code_blocks.py)."""
    return ["<!-- needs Windows -->", "```powershell", *lines, "```"]


def readme_lines(facts):
    """The README's lines in "Quick start", markers included."""
    if facts is None:
        body = ["Release page and issue tracker: none yet, as the project has no public home yet."]
    else:
        bucket = scoop_bucket_name(facts)
        body = [
            f"Home page, with the releases and the issue tracker: <{facts['HOME_PAGE']}>,",
            f"published by {facts['PUBLISHER_NAME']}.",
            "",
            "With winget, which Windows 11 has built in:",
            "",
            *windows_block(f"winget install --exact --id {facts['WINGET_ID']}"),
            "",
            "With Scoop:",
            "",
            *windows_block(f"scoop bucket add {bucket} {facts['SCOOP_BUCKET']}",
                           f"scoop install {bucket}/chipsheet"),
            "",
            "Either puts the commands `chipsheet` and `chipsheet-dump` on your `path`, for every",
            "console opened after.",
        ]
    return [README_BEGIN, *body, README_END]


def replace_readme_lines(text, facts):
    """TEXT, a README, with its lines between the markers made anew from FACTS."""
    lines = text.split("\n")
    if lines.count(README_BEGIN) != 1 or lines.count(README_END) != 1:
        raise FactsError(f"the README must hold the line '{README_BEGIN}' once, and after it "
                         f"'{README_END}' once")
    begin, end = lines.index(README_BEGIN), lines.index(README_END)
    if end < begin:
        raise FactsError(f"'{README_END}' comes before '{README_BEGIN}'")
    return "\n".join(lines[:begin] + readme_lines(facts) + lines[end + 1:])
