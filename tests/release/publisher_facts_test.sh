#!/usr/bin/env bash
# Every user of the publisher's facts keeps to one rule (scripts/publisher_facts.py): the
# configure of the shipped programs (CMake, for their version resource), the README's lines
# (scripts/readme-lines) and the manifests (scripts/write-manifests). Each case of a table of
# facts goes through all three: a fact the rule refuses is refused by each, which names the fact
# and what it may not hold and makes nothing of it, so that no list that CMake splits at a
# bracket or a semicolon reaches the version resource and no image or link of the facts' own
# reaches the README; facts it accepts come out of each as they are: the version resource that
# windres reads from the configured script, the README's lines with the home page as their one
# link, and manifests that pass check_manifests.py.
#   publisher_facts_test.sh
source "$(dirname "$0")/../lib/test_script.sh"
source "$(dirname "$0")/../lib/made_up_facts.sh"
source "$(dirname "$0")/../lib/stand_in_zip.sh"
repository=$(cd "$(dirname "$0")/../.." && pwd)
lines=$repository/scripts/readme-lines
write=$repository/scripts/write-manifests
check=$repository/tests/release/check_manifests.py
version=$(sed -n 's/^project(chipsheet VERSION \([0-9.]*\)[ )].*/\1/p' "$repository/CMakeLists.txt")
[ -n "$version" ] || fail "no project version in CMakeLists.txt"

# What the configure reads, with publisher.env to be written per case.
tree=$work_dir/tree
mkdir "$tree"
cp -r "$repository"/{CMakeLists.txt,CMakePresets.json,cmake,cmd,scripts} "$tree/"

zip=$(stand_in_zip "$work_dir" "$version")

# configure FACTS: configures the tree's release preset with FACTS as its publisher.env, into
# configure.log; fails as the configure does. The first configure makes the build tree and each
# later one configures it again, as after an edit of publisher.env. CMake is given the Python
# that the scripts name, whose start costs nothing beside one reached through a version
# manager's shim.
configure() {
    cp "$1" "$tree/publisher.env"
    if [ -d "$tree/build/release" ]; then
        cmake "$tree/build/release"
    else
        (cd "$tree" && cmake --preset release -DPython3_EXECUTABLE=/usr/bin/python3)
    fi >"$work_dir/configure.log" 2>&1
}
# resource_text PROGRAM NAME: the text NAME of PROGRAM's version resource, as windres reads the
# configured resource script; nothing when it holds no such text.
resource_text() {
    x86_64-w64-mingw32-windres -i "$tree/build/release/$1_version.rc" -O rc |
        sed -n "s/^ *VALUE \"$2\", \"\\(.*\\)\"\$/\\1/p"
}
# block README: the README's lines between the publisher's markers.
block() {
    sed -n '/^<!-- The publisher.s facts make these/,/^<!-- End of the lines that the publisher.s/p' "$1" |
        sed '1d;$d'
}
# links FILE: what FILE's Markdown leads to, one a line, as CommonMark reads it: each link's
# address, and each image and piece of HTML marked as such; the marker of a PowerShell block
# that needs Windows is the documents' own, not the facts'.
links() {
    /usr/bin/python3 -c '
import sys
from markdown_it import MarkdownIt
sys.path.insert(0, sys.argv[2])
from check_code_blocks import MARKER

def walk(tokens):
    for token in tokens:
        if token.type == "link_open":
            print(token.attrs["href"])
        elif token.type == "image":
            print("image", token.attrs["src"])
        elif token.type in ("html_inline", "html_block") and token.content.strip() != MARKER:
            print("html", token.content.strip())
        walk(token.children or [])

walk(MarkdownIt("commonmark").parse(open(sys.argv[1], encoding="utf-8").read()))' \
        "$1" "$repository/tests/docs"
}

# With no fact set the resource names the authors and holds no comment.
unset_facts "$work_dir/unset.env"
configure "$work_dir/unset.env" ||
    fail "facts unset: the configure failed: $(cat "$work_dir/configure.log")"
[ "$(resource_text chipsheet CompanyName)" = "the chipsheet authors" ] ||
    fail "facts unset: CompanyName is '$(resource_text chipsheet CompanyName)'"
[ -z "$(resource_text chipsheet Comments)" ] ||
    fail "facts unset: the resource holds Comments '$(resource_text chipsheet Comments)'"

# refused CASE USER STATUS OUTPUT: USER, a script, refused the case's facts: status 2, and the
# words expected in what it printed.
refused() {
    [ "$3" = 2 ] || fail "$1: $2: status $3, expected 2; printed: $4"
    grep -qF -- "$expected" <<<"$4" || fail "$1: $2 printed '$4', expected '$expected'"
}

# Each case: the fact that differs from those of a release on GitHub, its value, and either
# "accepted" or what every user must print in refusing it.
while IFS='|' read -r case name value expected; do
    facts=$work_dir/facts.env
    github_facts "$facts" "$name=$value"
    home=$(sed -n 's/^HOME_PAGE=//p' "$facts")
    publisher=$(sed -n 's/^PUBLISHER_NAME=//p' "$facts")
    readme=$work_dir/README.md manifests=$work_dir/manifests
    cp "$repository/README.md" "$readme"
    rm -rf "$manifests"
    mkdir "$manifests"
    configured=0 lines_status=0 write_status=0
    configure "$facts" || configured=$?
    lines_output=$("$lines" --facts "$facts" "$readme" 2>&1) || lines_status=$?
    write_output=$("$write" --facts "$facts" "$zip" "$version" "$manifests" 2>&1) || write_status=$?
    if [ "$expected" != accepted ]; then
        [ "$configured" != 0 ] || fail "$case: the configure took it; the resource's" \
            "CompanyName is '$(resource_text chipsheet CompanyName)'," \
            "its Comments '$(resource_text chipsheet Comments)'"
        grep -qF -- "$expected" "$work_dir/configure.log" ||
            fail "$case: the configure printed '$(cat "$work_dir/configure.log")', expected '$expected'"
        refused "$case" readme-lines "$lines_status" "$lines_output"
        cmp -s "$repository/README.md" "$readme" || fail "$case: readme-lines changed the README"
        refused "$case" write-manifests "$write_status" "$write_output"
        [ -z "$(ls -A "$manifests")" ] || fail "$case: write-manifests wrote $(ls -A "$manifests")"
        continue
    fi
    [ "$configured" = 0 ] || fail "$case: the configure failed: $(cat "$work_dir/configure.log")"
    for program in chipsheet chipsheet-dump; do
        for text in "CompanyName $publisher" "Comments $home"; do
            actual=$(resource_text "$program" "${text%% *}")
            [ "$actual" = "${text#* }" ] ||
                fail "$case: $program's ${text%% *} is '$actual', not '${text#* }'"
        done
    done
    [ "$lines_status" = 0 ] || fail "$case: readme-lines: status $lines_status: $lines_output"
    block "$readme" >"$work_dir/block.md"
    grep -qxF "published by $publisher." "$work_dir/block.md" ||
        fail "$case: the README's lines do not name '$publisher': $(cat "$work_dir/block.md")"
    actual=$(links "$work_dir/block.md")
    [ "$actual" = "$home" ] || fail "$case: the README's lines lead to '$actual', not the home page alone"
    [ "$write_status" = 0 ] || fail "$case: write-manifests: status $write_status: $write_output"
    output=$("$check" "$facts" "$repository/CMakeLists.txt" "$zip" "$manifests" 2>&1) ||
        fail "$case: the manifests fail their check: $output"
done <<'CASES'
a plain name|PUBLISHER_NAME|Contoso Tools|accepted
the marks a company name needs|PUBLISHER_NAME|O'Brien & Sons (Europe), Ltd. - Werke|accepted
a home page of every plain character|HOME_PAGE|https://tools-2.example.org/chip_sheet/~team/v1.0/|accepted
a home page without a path|HOME_PAGE|https://example.org|accepted
a winget identifier of three parts|WINGET_ID|Contoso.Chip-Sheet_2.Notepad++|accepted
a bracket, where CMake splits its lists|PUBLISHER_NAME|Contoso [EU|PUBLISHER_NAME may not hold '['
a semicolon, CMake's list separator|PUBLISHER_NAME|Contoso;HOME_PAGE=https://example.org/|PUBLISHER_NAME may not hold ';'
an image and links in the name|PUBLISHER_NAME|Contoso ![logo](https://example.org/logo.png) [Download here](https://example.org/x.zip)|PUBLISHER_NAME may not hold '!'
HTML in the name|PUBLISHER_NAME|Contoso <img src=x>|PUBLISHER_NAME may not hold '<'
emphasis in the name|PUBLISHER_NAME|Contoso *Tools*|PUBLISHER_NAME may not hold '*'
an underscore, Markdown's emphasis|PUBLISHER_NAME|Contoso_Tools_|PUBLISHER_NAME may not hold '_'
a quote, which ends a resource string|PUBLISHER_NAME|Contoso "Tools"|PUBLISHER_NAME may not hold '"'
a backslash|PUBLISHER_NAME|Contoso\Tools|PUBLISHER_NAME may not hold '\\'
a colon, YAML's mapping|PUBLISHER_NAME|Contoso: Tools|PUBLISHER_NAME may not hold ':'
a hash, a comment in YAML and CMake|PUBLISHER_NAME|Contoso #1|PUBLISHER_NAME may not hold '#'
a dollar, CMake's variable|PUBLISHER_NAME|Contoso ${HOME}|PUBLISHER_NAME may not hold '$'
a letter outside ASCII|PUBLISHER_NAME|Contoso Müller|PUBLISHER_NAME may not hold 'ü'
an address that GitHub's Markdown makes a link|PUBLISHER_NAME|Contoso www.example.org|PUBLISHER_NAME may not hold 'www.'
a home page that closes its link and opens another|HOME_PAGE|https://example.org/x>[mirror](https://example.org/m)|HOME_PAGE may not hold '>'
a home page with a query|HOME_PAGE|https://example.org/?download=1|HOME_PAGE may not hold '?'
a home page with a user|HOME_PAGE|https://user@example.org/|HOME_PAGE may not hold '@'
a home page with a port|HOME_PAGE|https://example.org:8443/|HOME_PAGE may not hold ':'
a home page without a host|HOME_PAGE|https:///chipsheet|HOME_PAGE must be https:// with a host
a home page that is not https|HOME_PAGE|http://example.org/|HOME_PAGE must be https:// with a host
a download address with a quote|DOWNLOAD_URL|https://example.org/"x/chipsheet-VERSION-windows-x86_64.zip|DOWNLOAD_URL may not hold '"'
a bucket with a space|SCOOP_BUCKET|https://example.org/scoop bucket|SCOOP_BUCKET may not hold ' '
a winget identifier with PowerShell's escape|WINGET_ID|Contoso.Chip`sheet|WINGET_ID may not hold '`'
a winget identifier with a comment for PowerShell|WINGET_ID|#Contoso.Chipsheet|WINGET_ID may not hold '#'
CASES
echo "ok: each user of the publisher's facts refuses what the rule refuses, and keeps what it accepts"
