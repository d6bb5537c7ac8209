#!/usr/bin/env bash
# The release's manifest step (scripts/write-manifests) on a small zip of stand-ins for the
# programs and the module, with no build: with the facts unset it writes nothing; with made-up
# facts, for a release on GitHub and one elsewhere, it writes the winget manifest set and the
# Scoop manifest, the same bytes twice, and they pass check_manifests.py. Then manifests broken in each way the check must catch fail it, naming
# what is wrong, and inputs the step must refuse are refused.
#   manifests_test.sh
source "$(dirname "$0")/../lib/test_script.sh"
source "$(dirname "$0")/../lib/made_up_facts.sh"
source "$(dirname "$0")/../lib/stand_in_zip.sh"
repository=$(cd "$(dirname "$0")/../.." && pwd)
write=$repository/scripts/write-manifests
check=$repository/tests/release/check_manifests.py
version=$(sed -n 's/^project(chipsheet VERSION \([0-9.]*\)[ )].*/\1/p' "$repository/CMakeLists.txt")
[ -n "$version" ] || fail "no project version in CMakeLists.txt"

zip=$(stand_in_zip "$work_dir" "$version")
sha256=$(sha256sum "$zip" | cut -d ' ' -f 1)

unset_facts "$work_dir/unset.env"
github_facts "$work_dir/github.env"
facts "$work_dir/elsewhere.env" "O'Brien & Sons, Tools" https://tools.example.org/chipsheet/ \
    https://downloads.example.org/chipsheet/VERSION/chipsheet-VERSION-windows-x86_64.zip \
    OBrien.Tools.Chipsheet https://git.example.org/obrien/bucket.git

mkdir "$work_dir/none"
output=$("$write" --facts "$work_dir/unset.env" "$zip" "$version" "$work_dir/none" 2>&1) ||
    fail "facts unset: $output"
[ -z "$(ls -A "$work_dir/none")" ] || fail "facts unset, yet it wrote $(ls -A "$work_dir/none")"

for name in github elsewhere; do
    for run in first second; do
        mkdir -p "$work_dir/$name/$run"
        output=$("$write" --facts "$work_dir/$name.env" "$zip" "$version" "$work_dir/$name/$run" 2>&1) ||
            fail "$name facts: $output"
    done
    diff -r "$work_dir/$name/first" "$work_dir/$name/second" >&2 ||
        fail "$name facts: two runs wrote different manifests"
    output=$("$check" "$work_dir/$name.env" "$repository/CMakeLists.txt" "$zip" "$work_dir/$name/first") ||
        fail "$name facts: the check fails the manifests as written: $output"
done
manifests=$work_dir/github/first
[ "$(LC_ALL=C ls "$manifests")" = "$(printf '%s\n' Contoso.Chipsheet.installer.yaml \
    Contoso.Chipsheet.locale.en-US.yaml Contoso.Chipsheet.yaml chipsheet.json)" ] ||
    fail "the manifests are $(ls "$manifests" | tr '\n' ' ')"
grep -qxF '    "checkver": {' "$manifests/chipsheet.json" &&
    grep -qxF '        "github": "https://github.com/contoso/chipsheet"' "$manifests/chipsheet.json" ||
    fail "a release on GitHub: Scoop is not sent to GitHub's record of the newest release"
grep -qxF '        "url": "https://tools.example.org/chipsheet/",' "$work_dir/elsewhere/first/chipsheet.json" ||
    fail "a release elsewhere: Scoop is not sent to the home page for the newest version"
grep -qxF "Publisher: 'O''Brien & Sons, Tools'" "$work_dir/elsewhere/first/OBrien.Tools.Chipsheet.locale.en-US.yaml" ||
    fail "the publisher's name is not written as a quoted YAML string"

# Each case: the shell command that breaks a copy of the manifests of made-up facts NAME (run in
# it, beside a CMakeLists.txt with the project's version), and what the check must print.
id=Contoso.Chipsheet
wrong_hash=$(printf 'ab%.0s' {1..32})
zeros=$(printf '0%.0s' {1..64})
edit_json() { /usr/bin/python3 -c "import json; m = json.load(open('chipsheet.json')); $1; open('chipsheet.json', 'w').write(json.dumps(m, indent=4))"; }
#   expect_caught NAME; reads the cases
expect_caught() {
    local name=$1 case command expected status output
    while IFS='@' read -r case command expected; do
        rm -rf "$work_dir/broken"
        cp -r "$work_dir/$name/first" "$work_dir/broken"
        printf 'project(chipsheet VERSION %s LANGUAGES CXX)\n' "$version" >"$work_dir/broken/CMakeLists.txt"
        (cd "$work_dir/broken" && eval "$command") || fail "$case: the command failed"
        status=0
        output=$("$check" "$work_dir/$name.env" "$work_dir/broken/CMakeLists.txt" "$zip" "$work_dir/broken" 2>&1) ||
            status=$?
        [ "$status" = 1 ] || fail "$case: status $status, expected 1; printed: $output"
        grep -qF -- "$expected" <<<"$output" ||
            fail "$case: printed '$output', expected a line with '$expected'"
    done
}
expect_caught github <<CASES
a wrong hash for winget@sed -i 's/^  InstallerSha256: .*/  InstallerSha256: $wrong_hash/' $id.installer.yaml@$id.installer.yaml: Installers[0].InstallerSha256 is '$wrong_hash', not the zip's SHA-256
a wrong hash for Scoop@edit_json 'm["hash"] = "$wrong_hash"'@chipsheet.json: hash is '$wrong_hash', not the zip's SHA-256 $sha256
a hash that is no hash@sed -i 's/^  InstallerSha256: .*/  InstallerSha256: ABC/' $id.installer.yaml@Installers[0].InstallerSha256 'ABC' does not match the schema's pattern
a missing License@sed -i '/^License:/d' $id.locale.en-US.yaml@$id.locale.en-US.yaml: License: required by the schema, missing
a missing Architecture@sed -i 's/^- Architecture: x64$/-/' $id.installer.yaml@$id.installer.yaml: Installers[0].Architecture: required by the schema, missing
a missing DefaultLocale@sed -i '/^DefaultLocale:/d' $id.yaml@$id.yaml: DefaultLocale: required by the schema, missing
a missing homepage@edit_json 'del m["homepage"]'@chipsheet.json: homepage: required by the schema, missing
a wrong version for winget@sed -i "s/^PackageVersion: .*/PackageVersion: '9.9.9'/" $id.locale.en-US.yaml@$id.locale.en-US.yaml: PackageVersion is '9.9.9', not the project's version '$version'
a wrong version for Scoop@edit_json 'm["version"] = "9.9.9"'@chipsheet.json: version is '9.9.9', not the project's version '$version'
another version in project()@sed -i 's/VERSION [0-9.]*/VERSION 9.9.9/' CMakeLists.txt@$id.yaml: PackageVersion is '$version', not the project's version '9.9.9'
an identifier without its publisher@sed -i "s/^PackageIdentifier: .*/PackageIdentifier: Chipsheet/" $id.yaml@$id.yaml: PackageIdentifier 'Chipsheet' does not match the schema's pattern
an address that is not https@sed -i "s|^  InstallerUrl: .*|  InstallerUrl: ftp://example.org/x.zip|" $id.installer.yaml@InstallerUrl 'ftp://example.org/x.zip' does not match the schema's pattern
a Windows version of five parts@sed -i 's/^MinimumOSVersion: .*/MinimumOSVersion: 10.0.0.0.0/' $id.installer.yaml@MinimumOSVersion '10.0.0.0.0' does not match the schema's pattern
an installer type winget lacks@sed -i 's/^InstallerType: zip/InstallerType: tar/' $id.installer.yaml@InstallerType must be one of msix, msi
a name that is not a string@sed -i 's/^PackageName: .*/PackageName: 42/' $id.locale.en-US.yaml@PackageName must be a string, not 42
another schema version@sed -i 's/^ManifestVersion: .*/ManifestVersion: 1.12.0/' $id.yaml@$id.yaml: ManifestVersion is '1.12.0', not the schema's version '1.28.0'
another schema line@sed -i '1s/1\.28\.0/1.12.0/' $id.installer.yaml@$id.installer.yaml: its first line must be
a manifest of another type@sed -i 's/^ManifestType: .*/ManifestType: singleton/' $id.yaml@ManifestType must be 'version', not 'singleton'
chipsheet-dump left out for winget@sed -i '/chipsheet-dump/d' $id.installer.yaml@NestedInstallerFiles must name chipsheet.exe as chipsheet and chipsheet-dump.exe as chipsheet-dump
an alias that is not the program's@sed -i 's/PortableCommandAlias: chipsheet$/PortableCommandAlias: cpu/' $id.installer.yaml@NestedInstallerFiles must name
chipsheet-dump left out for Scoop@edit_json 'm["bin"] = ["chipsheet.exe"]'@chipsheet.json: bin must be
a field Scoop does not know@edit_json 'm["binaries"] = "chipsheet.exe"'@chipsheet.json: binaries: not a field that the release writes
an address with a dollar for Scoop@edit_json 'm["url"] = m["autoupdate"]["url"]'@matches (\\$), which the schema excludes
an autoupdate without the version@edit_json 'm["autoupdate"]["url"] = m["url"]'@chipsheet.json: autoupdate.url must be the address with \$version
a missing manifest@rm $id.yaml@$id.yaml: cannot be read
a zero hash before the right one for winget@sed -i "s/^  InstallerSha256: /  InstallerSha256: '$zeros'\\n&/" $id.installer.yaml@$id.installer.yaml: the key 'InstallerSha256' (line 16) is given again as 'InstallerSha256' (line 17)
a key again in another letter case for winget@sed -i 's/^PackageName: .*/&\\npackagename: cpuinfo/' $id.locale.en-US.yaml@$id.locale.en-US.yaml: the key 'PackageName' (line 7) is given again as 'packagename' (line 8)
a zero hash before the right one for Scoop@sed -i 's/^    "hash": /    "hash": "$zeros",\\n&/' chipsheet.json@chipsheet.json: the key 'hash' is given again as 'hash'
a key again in another letter case for Scoop@sed -i 's/^    "hash": /    "Hash": "$sha256",\\n&/' chipsheet.json@chipsheet.json: the key 'Hash' is given again as 'hash'
a typo in the checksums' address@edit_json 'm["autoupdate"]["hash"]["url"] = "\$baseurl/SHA256SUM"'@chipsheet.json: autoupdate.hash is {'url': '\$baseurl/SHA256SUM'}, not the checksums beside the zip, {'url': '\$baseurl/SHA256SUMS'}
a checkver of another repository@edit_json 'm["checkver"]["github"] = "https://github.com/mallory/chipsheet"'@chipsheet.json: checkver is {'github': 'https://github.com/mallory/chipsheet'}, not {'github': 'https://github.com/contoso/chipsheet'}
another description for Scoop@edit_json 'm["description"] = "Shows the processor."'@chipsheet.json: description is 'Shows the processor.', not scripts/write-manifests'
another description for winget@sed -i "s/^ShortDescription: .*/ShortDescription: 'Shows the processor.'/" $id.locale.en-US.yaml@$id.locale.en-US.yaml: ShortDescription is 'Shows the processor.', not scripts/write-manifests'
another package name@sed -i 's/^PackageName: .*/PackageName: cpuinfo/' $id.locale.en-US.yaml@$id.locale.en-US.yaml: PackageName is 'cpuinfo', not the program's 'chipsheet'
a key that is a list@printf '? [1, 2]\\n: 3\\n' >>$id.yaml@$id.yaml: is not YAML: while constructing a mapping
the module left out for Scoop@edit_json 'del m["psmodule"]'@chipsheet.json: psmodule is None, not the zip's module, {'name': 'Chipsheet'}
a module of another name for Scoop@edit_json 'm["psmodule"]["name"] = "chipsheet-module"'@chipsheet.json: psmodule is {'name': 'chipsheet-module'}, not the zip's module
a module field Scoop does not know@edit_json 'm["psmodule"]["path"] = "Chipsheet"'@chipsheet.json: psmodule.path: not a field that the release writes
the module's files left in their folder@edit_json 'del m["pre_install"]'@chipsheet.json: pre_install is None, not the move of the module's files into the app's folder
the module's empty folder left behind@edit_json 'm["pre_install"] = m["pre_install"].split(";")[0]'@chipsheet.json: pre_install is 'Move-Item
another locale in both files@sed -i 's/^DefaultLocale: .*/DefaultLocale: en-GB/' $id.yaml && sed -i 's/^PackageLocale: .*/PackageLocale: en-GB/' $id.locale.en-US.yaml@$id.yaml: DefaultLocale is 'en-GB', not the default locale file's 'en-US'
CASES
# A release elsewhere: Scoop reads the home page for the newest zip's name.
expect_caught elsewhere <<CASES
a checkver of another page@edit_json 'm["checkver"]["url"] = "https://tools.example.org/other/"'@chipsheet.json: checkver is {'url': 'https://tools.example.org/other/'
a checkver regex for another program@edit_json 'm["checkver"]["regex"] = "cpuinfo-([\\\\d.]+)-windows"'@, not the home page https://tools.example.org/chipsheet/ with a regex that finds the version in the zip's name
a checkver regex of this version alone@edit_json 'm["checkver"]["regex"] = "chipsheet-($version)-windows"'@, not the home page https://tools.example.org/chipsheet/ with a regex that finds the version in the zip's name
CASES

# Each case: facts (as the arguments of facts()) or a zip that the step must refuse, and what it
# must print; it writes nothing then.
mkdir "$work_dir/other"
printf 'x' >"$work_dir/other/chipsheet.exe"
other_zip=$work_dir/other/chipsheet-$version-windows-x86_64.zip
(cd "$work_dir/other" && /usr/bin/python3 -m zipfile -c "$other_zip" chipsheet.exe)
mkdir "$work_dir/no-module"
no_module_zip=$work_dir/no-module/chipsheet-$version-windows-x86_64.zip
cp "$zip" "$no_module_zip"
zip -q -d "$no_module_zip" 'Chipsheet/*' >/dev/null
github=(https://github.com/contoso/chipsheet
    https://github.com/contoso/chipsheet/releases/download/vVERSION/chipsheet-VERSION-windows-x86_64.zip)
while IFS='@' read -r case arguments zip_file expected; do
    eval "facts '$work_dir/refused.env' $arguments"
    rm -rf "$work_dir/refused"
    mkdir "$work_dir/refused"
    status=0
    output=$("$write" --facts "$work_dir/refused.env" "$zip_file" "$version" "$work_dir/refused" 2>&1) ||
        status=$?
    [ "$status" = 2 ] || fail "$case: status $status, expected 2; printed: $output"
    grep -qF -- "$expected" <<<"$output" || fail "$case: printed '$output', expected '$expected'"
    [ -z "$(ls -A "$work_dir/refused")" ] || fail "$case: it wrote $(ls -A "$work_dir/refused")"
done <<CASES
some facts set@'Contoso' '' '' '' ''@$zip@set every fact or none; unset: HOME_PAGE, DOWNLOAD_URL, WINGET_ID, SCOOP_BUCKET
a download of another file@Contoso \${github[0]} \${github[0]}/x.zip Contoso.Chipsheet \${github[0]}@$zip@DOWNLOAD_URL must end in /chipsheet-VERSION-windows-x86_64.zip
a home that is not https@Contoso http://example.org \${github[1]} Contoso.Chipsheet \${github[0]}@$zip@HOME_PAGE must be https:// with a host
an identifier without its publisher@Contoso \${github[0]} \${github[1]} Chipsheet \${github[0]}@$zip@WINGET_ID must be a winget package identifier
a quote in a fact@'Contoso "Tools"' \${github[0]} \${github[1]} Contoso.Chipsheet \${github[0]}@$zip@PUBLISHER_NAME may not hold '"'
a zip without chipsheet-dump@Contoso \${github[0]} \${github[1]} Contoso.Chipsheet \${github[0]}@$other_zip@holds no chipsheet-dump.exe
a zip without the module@Contoso \${github[0]} \${github[1]} Contoso.Chipsheet \${github[0]}@$no_module_zip@holds no one PowerShell module
a zip of another name@Contoso \${github[0]} \${github[1]} Contoso.Chipsheet \${github[0]}@$work_dir/other/chipsheet.exe@is not the zip of version $version
CASES
echo "ok: the manifests of made-up facts pass the check, the same bytes twice, and each broken one fails it"
