#!/usr/bin/python3
"""Checks the winget and Scoop manifests of a release against the schemas and the release.

    check_manifests.py FACTS CMAKELISTS ZIP DIR

DIR holds what scripts/write-manifests wrote for ZIP with the publisher's FACTS; CMAKELISTS
declares the project's version in project(). The rules of the schemas are written out here,
taken from winget's manifest schemas 1.28.0 (microsoft/winget-cli,
schemas/JSON/manifests/v1.28.0: manifest.version, manifest.installer and
manifest.defaultLocale) and from Scoop's schema.json (ScoopInstaller/Scoop): every field each
requires, and the type, pattern, length, enumeration or constant of every field written, which
must be one the schema defines. A mapping that holds a key twice, even in another letter case,
fails: winget refuses it, and PowerShell's ConvertFrom-Json, which Scoop reads manifests with,
refuses keys that differ in case alone, while PyYAML and json keep the last value, which would
let a wrong first one through here.
Then what the schemas cannot know: every field that scripts/write-manifests writes holds what it
must, the hash the zip's, the version project()'s, the addresses the facts' (Scoop's checkver the
facts' repository or home page, its autoupdate the checksums beside the zip), the description
the writer's, and both programs are named, each with its command; Scoop also installs the zip's
PowerShell module, moving its files into the app's folder, which Scoop links as the module.

Prints one line per problem, "FILE: what is wrong", and exits with status 1 when there is any;
status 2 when an input cannot be read.
"""

import hashlib
import importlib.machinery
import importlib.util
import json
import pathlib
import re
import sys
import urllib.parse
import zipfile

try:
    import yaml
except ImportError:
    print("check_manifests: needs PyYAML, Debian's python3-yaml (scripts/install-deps installs "
          "it), under Debian's own /usr/bin/python3", file=sys.stderr)
    sys.exit(2)

SCRIPTS = pathlib.Path(__file__).resolve().parents[2] / "scripts"
sys.path.insert(0, str(SCRIPTS))
import publisher_facts  # noqa: E402


def load_writer():
    """scripts/write-manifests as a module: the description it writes is its own fact."""
    loader = importlib.machinery.SourceFileLoader("write_manifests",
                                                  str(SCRIPTS / "write-manifests"))
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module

WINGET_SCHEMA = "1.28.0"
PROGRAMS = {"chipsheet.exe": "chipsheet", "chipsheet-dump.exe": "chipsheet-dump"}

# winget's definitions, as the 1.28.0 schemas give them.
VERSION_NUMBER = r"(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])"
PACKAGE_IDENTIFIER = {"type": str, "maxLength": 128,
                      "pattern": r'^[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}(\.[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}){1,7}$'}
PACKAGE_VERSION = {"type": str, "maxLength": 128, "pattern": r'^[^\\/:\*\?"<>\|\x01-\x1f]+$'}
LOCALE = {"type": str, "maxLength": 20,
          "pattern": r"^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$"}
MANIFEST_VERSION = {"type": str, "pattern": rf"^{VERSION_NUMBER}(\.{VERSION_NUMBER}){{2}}$"}
URL = {"type": str, "maxLength": 2048, "pattern": r"^([Hh][Tt][Tt][Pp][Ss]?)://.+$"}
INSTALLER_TYPES = ["msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix", "burn", "pwa",
                   "portable", "font"]
NESTED_INSTALLER_TYPES = ["msix", "msi", "appx", "exe", "inno", "nullsoft", "wix", "burn",
                          "portable", "font"]

WINGET_VERSION = {
    "type": dict,
    "required": ["PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType",
                 "ManifestVersion"],
    "properties": {
        "PackageIdentifier": PACKAGE_IDENTIFIER,
        "PackageVersion": PACKAGE_VERSION,
        "DefaultLocale": LOCALE,
        "ManifestType": {"type": str, "const": "version"},
        "ManifestVersion": MANIFEST_VERSION,
    },
}
WINGET_INSTALLER = {
    "type": dict,
    "required": ["PackageIdentifier", "PackageVersion", "Installers", "ManifestType",
                 "ManifestVersion"],
    "properties": {
        "PackageIdentifier": PACKAGE_IDENTIFIER,
        "PackageVersion": PACKAGE_VERSION,
        "InstallerType": {"type": str, "enum": INSTALLER_TYPES},
        "NestedInstallerType": {"type": str, "enum": NESTED_INSTALLER_TYPES},
        "NestedInstallerFiles": {
            "type": list, "maxItems": 1024,
            "items": {
                "type": dict,
                "required": ["RelativeFilePath"],
                "properties": {
                    "RelativeFilePath": {"type": str, "minLength": 1, "maxLength": 512},
                    "PortableCommandAlias": {"type": str, "minLength": 1, "maxLength": 40},
                },
            },
        },
        "MinimumOSVersion": {"type": str,
                             "pattern": rf"^{VERSION_NUMBER}(\.{VERSION_NUMBER}){{0,3}}$"},
        "Installers": {
            "type": list, "minItems": 1, "maxItems": 1024,
            "items": {
                "type": dict,
                "required": ["Architecture", "InstallerUrl", "InstallerSha256"],
                "properties": {
                    "Architecture": {"type": str, "enum": ["x86", "x64", "arm", "arm64", "neutral"]},
                    "InstallerUrl": URL,
                    "InstallerSha256": {"type": str, "pattern": r"^[A-Fa-f0-9]{64}$"},
                },
            },
        },
        "ManifestType": {"type": str, "const": "installer"},
        "ManifestVersion": MANIFEST_VERSION,
    },
}
WINGET_DEFAULT_LOCALE = {
    "type": dict,
    "required": ["PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher",
                 "PackageName", "License", "ShortDescription", "ManifestType", "ManifestVersion"],
    "properties": {
        "PackageIdentifier": PACKAGE_IDENTIFIER,
        "PackageVersion": PACKAGE_VERSION,
        "PackageLocale": LOCALE,
        "Publisher": {"type": str, "minLength": 2, "maxLength": 256},
        "PackageName": {"type": str, "minLength": 2, "maxLength": 256},
        "License": {"type": str, "minLength": 3, "maxLength": 512},
        "ShortDescription": {"type": str, "minLength": 3, "maxLength": 256},
        "ManifestType": {"type": str, "const": "defaultLocale"},
        "ManifestVersion": MANIFEST_VERSION,
    },
}

# Scoop's definitions, as its schema.json gives them. "uri" is JSON Schema's format: an
# absolute address; "regex" a regular expression.
URI = {"type": str, "format": "uri"}
SCOOP_STRINGS = {"anyOf": [{"type": str},
                           {"type": list, "minItems": 1, "items": {"type": str}}]}
SCOOP = {
    "type": dict,
    "required": ["version", "homepage", "license"],
    "properties": {
        "version": {"type": str, "pattern": r"^[\w\.\-+_]+$"},
        "description": {"type": str},
        "homepage": URI,
        "license": {"anyOf": [
            {"type": str},
            {"type": dict, "required": ["identifier"],
             "properties": {"url": URI, "identifier": {"type": str}}},
        ]},
        "url": {"anyOf": [
            {"type": str, "format": "uri", "notPattern": r"(\$)"},
            {"type": list, "minItems": 1,
             "items": {"type": str, "format": "uri", "notPattern": r"(\$)"}},
        ]},
        "hash": {"anyOf": [
            {"type": str, "pattern": r"^([a-fA-F0-9]{64}|(sha1|sha256|sha512|md5):([a-fA-F0-9]{32}|[a-fA-F0-9]{40}|[a-fA-F0-9]{64}|[a-fA-F0-9]{128}))$"},
            {"type": list, "minItems": 1, "items": {"type": str, "pattern": r"^([a-fA-F0-9]{64}|(sha1|sha256|sha512|md5):([a-fA-F0-9]{32}|[a-fA-F0-9]{40}|[a-fA-F0-9]{64}|[a-fA-F0-9]{128}))$"}},
        ]},
        "bin": {"anyOf": [{"type": str},
                          {"type": list, "minItems": 1, "items": SCOOP_STRINGS}]},
        "pre_install": SCOOP_STRINGS,
        "psmodule": {"type": dict, "properties": {"name": {"type": str}}},
        "checkver": {"anyOf": [
            {"type": str, "format": "regex"},
            {"type": dict, "properties": {"github": URI, "url": URI,
                                          "regex": {"type": str, "format": "regex"}}},
        ]},
        "autoupdate": {
            "type": dict,
            "properties": {
                "url": {"anyOf": [URI, {"type": list, "minItems": 1, "items": URI}]},
                "hash": {
                    "type": dict,
                    "properties": {"url": {"anyOf": [
                        URI, {"type": str, "pattern": r"^.*(\$url|\$baseurl).*$"}]}},
                },
            },
        },
    },
}

TYPE_NAMES = {str: "a string", list: "a list", dict: "a mapping"}


class DuplicateKey(Exception):
    """A mapping holds a key twice, in the same letter case or not."""


def check_unique(keys, where):
    """KEYS in their order; WHERE(index) says where the one at INDEX is. A key that is no string
    is compared as its text, which also keeps a key that cannot be hashed from failing here."""
    seen = {}
    for index, key in enumerate(keys):
        folded = str(key).casefold()
        if folded in seen:
            first = seen[folded]
            raise DuplicateKey(f"the key {keys[first]!r}{where(first)} is given again as {key!r}"
                               f"{where(index)}; winget refuses a key given twice, in any letter "
                               f"case, and another reader may keep either value")
        seen[folded] = index


class UniqueKeyLoader(yaml.SafeLoader):
    def construct_mapping(self, node, deep=False):
        if isinstance(node, yaml.MappingNode):
            marks = [key.start_mark.line + 1 for key, _ in node.value]
            check_unique([self.construct_object(key, deep=True) for key, _ in node.value],
                         lambda index: f" (line {marks[index]})")
        return super().construct_mapping(node, deep)


def unique_pairs(pairs):
    check_unique([key for key, _ in pairs], lambda index: "")
    return dict(pairs)


def checkver_for(facts, version):
    """Whether a checkver leads Scoop to this publisher's next release, and what would: on
    GitHub, GitHub's record of the releases of the repository the zip is downloaded from;
    elsewhere, the home page, read with a regex whose first group finds the version in the
    name of the zip of this version and of any other."""
    github = re.match(r"^(https://github\.com/[^/]+/[^/]+)/releases/download/",
                      facts["DOWNLOAD_URL"])
    if github:
        return (lambda found: found == {"github": github.group(1)}), {"github": github.group(1)}

    def finds(regex, any_version):
        try:
            matched = re.search(regex, publisher_facts.ZIP_NAME.replace("VERSION", any_version))
        except re.error:
            return False
        return matched is not None and matched.groups()[:1] == (any_version,)

    def fits(found):
        return isinstance(found, dict) and set(found) == {"url", "regex"} and \
            found["url"] == facts["HOME_PAGE"] and isinstance(found["regex"], str) and \
            finds(found["regex"], version) and finds(found["regex"], "10.20.300")

    return fits, f"the home page {facts['HOME_PAGE']} with a regex that finds the version in " \
                 f"the zip's name"


def zip_module(zipped):
    """The PowerShell module of the zip: the one folder NAME that holds NAME.psd1."""
    modules = {name.split("/")[0] for name in zipped if re.fullmatch(r"([^/]+)/\1\.psd1", name)}
    return modules.pop() if len(modules) == 1 else None


def is_uri(value):
    address = urllib.parse.urlsplit(value)
    return bool(address.scheme) and bool(address.netloc) and not re.search(r"\s", value)


def is_regex(value):
    try:
        re.compile(value)
    except re.error:
        return False
    return True


def violations(value, rule, where):
    """What is wrong with VALUE by RULE, as texts that name WHERE it is."""
    if "anyOf" in rule:
        each = [violations(value, choice, where) for choice in rule["anyOf"]]
        if all(each):
            return [f"{where} fits none of the schema's forms: {'; or '.join(' '.join(e) for e in each)}"]
        return []
    wanted = rule["type"]
    if not isinstance(value, wanted):
        return [f"{where or 'the manifest'} must be {TYPE_NAMES[wanted]}, not {value!r}"]
    found = []
    if wanted is str:
        if "const" in rule and value != rule["const"]:
            found.append(f"{where} must be '{rule['const']}', not '{value}'")
        if "enum" in rule and value not in rule["enum"]:
            found.append(f"{where} must be one of {', '.join(rule['enum'])}, not '{value}'")
        if "pattern" in rule and not re.search(rule["pattern"], value):
            found.append(f"{where} '{value}' does not match the schema's pattern {rule['pattern']}")
        if "notPattern" in rule and re.search(rule["notPattern"], value):
            found.append(f"{where} '{value}' matches {rule['notPattern']}, which the schema excludes")
        if len(value) < rule.get("minLength", 0) or len(value) > rule.get("maxLength", len(value)):
            found.append(f"{where} must have {rule.get('minLength', 0)} to "
                         f"{rule.get('maxLength', 'any number of')} characters: '{value}'")
        if rule.get("format") == "uri" and not is_uri(value):
            found.append(f"{where} '{value}' is not an absolute address (uri)")
        if rule.get("format") == "regex" and not is_regex(value):
            found.append(f"{where} '{value}' is not a regular expression")
    elif wanted is list:
        if len(value) < rule.get("minItems", 0) or len(value) > rule.get("maxItems", len(value)):
            found.append(f"{where} must have {rule.get('minItems', 0)} to "
                         f"{rule.get('maxItems', 'any number of')} items")
        for index, item in enumerate(value):
            found += violations(item, rule["items"], f"{where}[{index}]")
    else:
        prefix = f"{where}." if where else ""
        for name in rule.get("required", []):
            if name not in value:
                found.append(f"{prefix}{name}: required by the schema, missing")
        for name, item in value.items():
            if name not in rule["properties"]:
                found.append(f"{prefix}{name}: not a field that the release writes")
            else:
                found += violations(item, rule["properties"][name], f"{prefix}{name}")
    return found


class Check:
    def __init__(self):
        self.problems = []

    def fail(self, file, text):
        self.problems.append(f"{file}: {text}")

    def equal(self, file, where, found, expected, what):
        if found != expected:
            self.fail(file, f"{where} is {found!r}, not {what} {expected!r}")


def read_winget(check, path, manifest_type, rule):
    """The manifest's fields, after its schema line and its schema; None when unreadable."""
    try:
        text = path.read_text(encoding="utf-8")
    except OSError as error:
        check.fail(path.name, f"cannot be read: {error}")
        return None
    schema_line = (f"# yaml-language-server: $schema=https://aka.ms/winget-manifest."
                   f"{manifest_type}.{WINGET_SCHEMA}.schema.json")
    if text.split("\n", 1)[0] != schema_line:
        check.fail(path.name, f"its first line must be '{schema_line}'")
    try:
        fields = yaml.load(text, Loader=UniqueKeyLoader)
    except yaml.YAMLError as error:
        check.fail(path.name, f"is not YAML: {error}")
        return None
    except DuplicateKey as error:
        check.fail(path.name, str(error))
        return None
    found = violations(fields, rule, "")
    for problem in found:
        check.fail(path.name, problem)
    if not isinstance(fields, dict):
        return None
    check.equal(path.name, "ManifestVersion", fields.get("ManifestVersion"), WINGET_SCHEMA,
                "the schema's version")
    return fields


def project_version(cmakelists):
    found = re.search(r"^project\(chipsheet VERSION ([0-9.]+)[ )]",
                      pathlib.Path(cmakelists).read_text(encoding="utf-8"), re.MULTILINE)
    if not found:
        raise OSError(f"{cmakelists} declares no project(chipsheet VERSION ...)")
    return found.group(1)


def main():
    if len(sys.argv) != 5:
        print("usage: check_manifests.py FACTS CMAKELISTS ZIP DIR", file=sys.stderr)
        return 2
    facts_file, cmakelists, zip_path, directory = sys.argv[1:]
    directory, zip_path = pathlib.Path(directory), pathlib.Path(zip_path)
    try:
        facts = publisher_facts.read_facts(facts_file)
        version = project_version(cmakelists)
        sha256 = hashlib.sha256(zip_path.read_bytes()).hexdigest()
        with zipfile.ZipFile(zip_path) as archive:
            zipped = set(archive.namelist())
    except (publisher_facts.FactsError, OSError, zipfile.BadZipFile) as error:
        print(f"check_manifests: {error}", file=sys.stderr)
        return 2
    if facts is None:
        print(f"check_manifests: no publisher's facts in {facts_file}", file=sys.stderr)
        return 2
    check = Check()
    description = load_writer().DESCRIPTION
    identifier = facts["WINGET_ID"]
    url = facts["DOWNLOAD_URL"].replace("VERSION", version)

    files = {
        "version": (f"{identifier}.yaml", WINGET_VERSION),
        "installer": (f"{identifier}.installer.yaml", WINGET_INSTALLER),
        "defaultLocale": (f"{identifier}.locale.en-US.yaml", WINGET_DEFAULT_LOCALE),
    }
    winget = {}
    for manifest_type, (name, rule) in files.items():
        fields = read_winget(check, directory / name, manifest_type, rule)
        if fields is None:
            continue
        winget[manifest_type] = fields
        check.equal(name, "PackageIdentifier", fields.get("PackageIdentifier"), identifier,
                    "the facts' WINGET_ID")
        check.equal(name, "PackageVersion", fields.get("PackageVersion"), version,
                    "the project's version")

    if "version" in winget:
        check.equal(files["version"][0], "DefaultLocale", winget["version"].get("DefaultLocale"),
                    "en-US", "the default locale file's")
    if "defaultLocale" in winget:
        name, fields = files["defaultLocale"][0], winget["defaultLocale"]
        check.equal(name, "PackageLocale", fields.get("PackageLocale"), "en-US",
                    "the locale its name gives,")
        check.equal(name, "PackageName", fields.get("PackageName"), "chipsheet", "the program's")
        check.equal(name, "ShortDescription", fields.get("ShortDescription"), description,
                    "scripts/write-manifests'")
        check.equal(name, "Publisher", fields.get("Publisher"), facts["PUBLISHER_NAME"],
                    "the facts' PUBLISHER_NAME")
        check.equal(name, "License", fields.get("License"), "MIT", "LICENSE's")
    if "installer" in winget:
        name, fields = files["installer"][0], winget["installer"]
        installers = fields.get("Installers")
        installers = installers if isinstance(installers, list) else []
        for index, installer in enumerate(installers):
            if not isinstance(installer, dict):
                continue
            where = f"Installers[{index}]"
            for key, expected in (("InstallerType", "zip"), ("NestedInstallerType", "portable")):
                check.equal(name, key, installer.get(key, fields.get(key)), expected,
                            "what the zip of portable programs needs,")
            check.equal(name, f"{where}.Architecture", installer.get("Architecture"), "x64",
                        "the programs'")
            check.equal(name, f"{where}.InstallerUrl", installer.get("InstallerUrl"), url,
                        "the facts' DOWNLOAD_URL for this version,")
            found = installer.get("InstallerSha256")
            if not isinstance(found, str) or found.lower() != sha256:
                check.fail(name, f"{where}.InstallerSha256 is {found!r}, not the zip's SHA-256 "
                           f"{sha256.upper()}")
            nested = installer.get("NestedInstallerFiles", fields.get("NestedInstallerFiles"))
            nested = nested if isinstance(nested, list) else []
            named = {item.get("RelativeFilePath"): item.get("PortableCommandAlias")
                     for item in nested if isinstance(item, dict)}
            if named != PROGRAMS or len(nested) != len(PROGRAMS):
                check.fail(name, "NestedInstallerFiles must name " + " and ".join(
                    f"{program} as {alias}" for program, alias in PROGRAMS.items()) +
                    f", not {named}")
            minimum = installer.get("MinimumOSVersion", fields.get("MinimumOSVersion"))
            check.equal(name, "MinimumOSVersion", minimum, "10.0.0.0", "Windows 10's")
        if len(installers) != 1:
            check.fail(name, f"Installers must hold the one zip, not {len(installers)} items")

    scoop_name = "chipsheet.json"
    try:
        scoop = json.loads((directory / scoop_name).read_text(encoding="utf-8"),
                           object_pairs_hook=unique_pairs)
    except (OSError, ValueError) as error:
        check.fail(scoop_name, f"cannot be read as JSON: {error}")
        scoop = None
    except DuplicateKey as error:
        check.fail(scoop_name, str(error))
        scoop = None
    if scoop is not None:
        for problem in violations(scoop, SCOOP, ""):
            check.fail(scoop_name, problem)
    if isinstance(scoop, dict):
        check.equal(scoop_name, "version", scoop.get("version"), version, "the project's version")
        check.equal(scoop_name, "homepage", scoop.get("homepage"), facts["HOME_PAGE"],
                    "the facts' HOME_PAGE")
        check.equal(scoop_name, "license", scoop.get("license"), "MIT", "LICENSE's")
        check.equal(scoop_name, "description", scoop.get("description"), description,
                    "scripts/write-manifests'")
        check.equal(scoop_name, "url", scoop.get("url"), url,
                    "the facts' DOWNLOAD_URL for this version,")
        found = scoop.get("hash")
        if not isinstance(found, str) or found.lower().removeprefix("sha256:") != sha256:
            check.fail(scoop_name, f"hash is {found!r}, not the zip's SHA-256 {sha256}")
        bins = scoop.get("bin")
        bins = bins if isinstance(bins, list) else [bins]
        if sorted(item if isinstance(item, str) else str(item) for item in bins) != sorted(PROGRAMS):
            check.fail(scoop_name, f"bin must be {sorted(PROGRAMS)}, not {scoop.get('bin')!r}")
        module = zip_module(zipped)
        check.equal(scoop_name, "psmodule", scoop.get("psmodule"), {"name": module},
                    "the zip's module,")
        # Scoop links its modules folder's NAME to the app's folder, where PowerShell looks for
        # NAME.psd1: the module's files must move there from their folder first.
        moved = f'Move-Item "$dir\\{module}\\*" "$dir"; Remove-Item "$dir\\{module}"'
        check.equal(scoop_name, "pre_install", scoop.get("pre_install"), moved,
                    "the move of the module's files into the app's folder,")
        fits, wanted = checkver_for(facts, version)
        if not fits(scoop.get("checkver")):
            check.fail(scoop_name, f"checkver is {scoop.get('checkver')!r}, not {wanted}")
        autoupdate = scoop.get("autoupdate")
        pattern = autoupdate.get("url") if isinstance(autoupdate, dict) else None
        if not isinstance(pattern, str) or pattern.replace("$version", version) != url or \
                "$version" not in pattern:
            check.fail(scoop_name, f"autoupdate.url must be the address with $version for the "
                       f"version, not {pattern!r}")
        sums = autoupdate.get("hash") if isinstance(autoupdate, dict) else None
        check.equal(scoop_name, "autoupdate.hash", sums, {"url": "$baseurl/SHA256SUMS"},
                    "the checksums beside the zip,")

    missing = sorted(set(PROGRAMS) - zipped)
    if missing:
        check.fail(zip_path.name, f"holds no {', '.join(missing)}, which the manifests name")
    if zip_module(zipped) is None:
        check.fail(zip_path.name, "holds no one PowerShell module, a folder NAME with NAME.psd1, "
                   "which the Scoop manifest installs")

    for problem in check.problems:
        print(problem)
    return 1 if check.problems else 0


if __name__ == "__main__":
    sys.exit(main())
