"""The publisher's facts (publisher.env), their one rule, and what is made from them alone: the
README's lines on where to get the programs, and the addresses that the winget and Scoop
manifests give.

Every user of the facts reads them through read_facts(), which refuses what the rule refuses:
scripts/readme-lines, scripts/write-manifests and scripts/check-version-resource import it, and
CMake runs this file at configure time for the version resource (cmake/publisher.cmake):

    publisher_facts.py --cmake OUT [FACTS]

writes to OUT the facts of FACTS (default: this tree's publisher.env) as CMake's set() commands,
or, with status 2, names on standard error the fact that is refused and why. Either every fact
is set or none is: with none, read_facts() gives None, and nothing may lead anywhere.

The rule keeps each fact inert wherever it goes: in Markdown (the README), YAML and JSON (the
manifests), CMake and a resource script (the version resource), and a PowerShell console (the
install commands that users copy). A fact holds only the characters of its kind, each of which
none of them reads as syntax.
"""

import argparse
import pathlib
import re
import string
import sys

FACTS_FILE = pathlib.Path(__file__).resolve().parent.parent / "publisher.env"

# In the order of publisher.env.
NAMES = ("PUBLISHER_NAME", "HOME_PAGE", "DOWNLOAD_URL", "WINGET_ID", "SCOOP_BUCKET")

# The zip that each release publishes, VERSION standing for its version.
ZIP_NAME = "chipsheet-VERSION-windows-x86_64.zip"

ALPHANUMERIC = string.ascii_letters + string.digits
# A company name needs these marks beside its letters, digits and spaces (O'Brien & Sons
# (Europe), Ltd.); with no [ nor ] there is no Markdown link or image, and with no ; or [ no
# CMake list.
NAME_CHARACTERS = ALPHANUMERIC + " .,&'()-"
NAME_RULE = "a publisher's name holds letters, digits, spaces and . , & ' ( ) - only"
# Text that GitHub's Markdown turns into a link whatever surrounds it.
NAME_LINK = "www."
# An address's host and path: the characters that URLs leave unencoded, without ~ in the host.
HOST_CHARACTERS = ALPHANUMERIC + ".-"
PATH_CHARACTERS = ALPHANUMERIC + "-._~/"
ADDRESS_RULE = ("an address is https://, a host of letters, digits, - and ., and a path of "
                "letters, digits and - . _ ~ /")
LABEL = r"[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?"
HOST = re.compile(rf"^{LABEL}(\.{LABEL})+$")
# winget's PackageIdentifier: two to eight parts of 1 to 32 characters, joined by dots; here
# parts of what PowerShell reads as plain words, since users paste the install commands there.
WINGET_ID_CHARACTERS = ALPHANUMERIC + ".+-_"
WINGET_ID_RULE = ("a winget identifier is Publisher.Name, two to eight parts of letters, digits "
                  "and + - _, each starting with a letter or digit")
WINGET_PART = r"[A-Za-z0-9][A-Za-z0-9+_-]{0,31}"
WINGET_ID = re.compile(rf"^{WINGET_PART}(\.{WINGET_PART}){{1,7}}$")

README_BEGIN = "<!-- The publisher's facts make these lines: change the facts, not the lines. -->"
README_END = "<!-- End of the lines that the publisher's facts make. -->"


class FactsError(Exception):
    """What is wrong with a facts file, or with a README's lines made from it."""


def _only(where, name, value, allowed, rule):
    for character in value:
        if character not in allowed:
            raise FactsError(f"{where}: {name} may not hold {character!r}; {rule}: '{value}'")


def _check_address(where, name, value):
    scheme = "https://"
    host, _, path = value[len(scheme):].partition("/")
    if value.startswith(scheme):
        _only(where, name, host, HOST_CHARACTERS, ADDRESS_RULE)
        _only(where, name, path, PATH_CHARACTERS, ADDRESS_RULE)
    if not value.startswith(scheme) or not HOST.match(host):
        raise FactsError(f"{where}: {name} must be https:// with a host; {ADDRESS_RULE}: "
                         f"'{value}'")


def _check(where, name, value):
    """Refuses VALUE of the fact NAME unless it keeps to the rule of its kind, naming the fact
    and the first character, or text, that breaks it; WHERE is the file and line."""
    if name == "PUBLISHER_NAME":
        _only(where, name, value, NAME_CHARACTERS, NAME_RULE)
        if NAME_LINK in value.lower():
            raise FactsError(f"{where}: {name} may not hold '{NAME_LINK}', which GitHub's "
                             f"Markdown makes a link: '{value}'")
        if value != value.strip() or not 2 <= len(value) <= 256:
            raise FactsError(f"{where}: {name} must have 2 to 256 characters, and no space at "
                             f"its ends: '{value}'")
    elif name == "WINGET_ID":
        _only(where, name, value, WINGET_ID_CHARACTERS, WINGET_ID_RULE)
        if len(value) > 128 or not WINGET_ID.match(value):
            raise FactsError(f"{where}: {name} must be a winget package identifier; "
                             f"{WINGET_ID_RULE}: '{value}'")
    else:
        _check_address(where, name, value)
        if name == "DOWNLOAD_URL" and not value.endswith("/" + ZIP_NAME):
            raise FactsError(f"{where}: DOWNLOAD_URL must end in /{ZIP_NAME}, the zip's own "
                             f"name: '{value}'")


def read_facts(path=FACTS_FILE):
    """The facts of the file as a dict in the order of NAMES, or None when none is set."""
    facts, places = {}, {}
    try:
        lines = pathlib.Path(path).read_text(encoding="utf-8").split("\n")
    except UnicodeDecodeError as error:
        raise FactsError(f"{path}: not UTF-8 text ({error})") from None
    for number, line in enumerate(lines, 1):
        if not line or line.startswith("#"):
            continue
        name, equals, value = line.partition("=")
        if not equals or name not in NAMES:
            raise FactsError(f"{path}:{number}: not NAME=value with a NAME of {', '.join(NAMES)}")
        if name in facts:
            raise FactsError(f"{path}:{number}: {name} is given twice")
        facts[name], places[name] = value, f"{path}:{number}"
    missing = [name for name in NAMES if name not in facts]
    if missing:
        raise FactsError(f"{path}: no line for {', '.join(missing)}")
    unset = [name for name in NAMES if not facts[name]]
    if len(unset) == len(NAMES):
        return None
    if unset:
        raise FactsError(f"{path}: set every fact or none; unset: {', '.join(unset)}")
    for name in NAMES:
        _check(places[name], name, facts[name])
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
            "console opened after. Scoop also installs the `Chipsheet` module; winget cannot: for",
            "the module, use the install lines below instead of winget.",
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


def cmake_commands(facts):
    """CMake's set() of CHIPSHEET_NAME for each fact, empty when none is set. Each value is a
    bracket argument, which CMake takes whole, as no fact holds a bracket."""
    return "".join(f"set(CHIPSHEET_{name} [=[{facts[name] if facts else ''}]=])\n"
                   for name in NAMES)


def main():
    arguments = argparse.ArgumentParser(description="Checks the publisher's facts and writes "
                                        "them for CMake.")
    arguments.add_argument("--cmake", required=True, type=pathlib.Path)
    arguments.add_argument("facts", nargs="?", default=FACTS_FILE)
    options = arguments.parse_args()
    try:
        commands = cmake_commands(read_facts(options.facts))
        # Written only when it changes, so that a configure leaves it as it was.
        if not options.cmake.exists() or options.cmake.read_text(encoding="utf-8") != commands:
            options.cmake.write_text(commands, encoding="utf-8")
    except (FactsError, OSError) as error:
        print(f"publisher_facts: {error}", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
