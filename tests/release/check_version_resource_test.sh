#!/usr/bin/env bash
# The release's check of the programs it ships (scripts/check-version-resource): a program's
# version resource, read back from its bytes, must say what the publisher's facts say. Small
# programs linked with the mingw-w64 toolchain carry resources of each kind: one as the build
# makes it passes, with the facts unset and set; one that differs is refused, naming the program
# and the text, among them the resource of a CMake that read the facts as a list (the company
# holding the other facts, and no comment) and one of a build from before the facts were set;
# so are a program without a resource and facts that the rule refuses.
#   check_version_resource_test.sh
source "$(dirname "$0")/../lib/test_script.sh"
source "$(dirname "$0")/../lib/made_up_facts.sh"
repository=$(cd "$(dirname "$0")/../.." && pwd)
check=$repository/scripts/check-version-resource

unset_facts "$work_dir/unset.env"
github_facts "$work_dir/github.env"
github_facts "$work_dir/refused.env" 'PUBLISHER_NAME=Contoso [EU'
home=https://github.com/contoso/chipsheet
printf 'int main(void) { return 0; }\n' >"$work_dir/main.c"
x86_64-w64-mingw32-gcc -c -o "$work_dir/main.o" "$work_dir/main.c"
x86_64-w64-mingw32-gcc -o "$work_dir/none.exe" "$work_dir/main.o"

# program NAME TEXTS: NAME.exe, whose version resource holds the lines TEXTS (\n between them)
# in its one string table, laid out as cmake/version_resource.rc.in lays it out.
program() {
    local texts
    printf -v texts '%b' "$2"
    cat >"$work_dir/$1.rc" <<RC
#include <winver.h>
VS_VERSION_INFO VERSIONINFO
FILEVERSION 0,1,0,0
BEGIN
    BLOCK "StringFileInfo"
    BEGIN
        BLOCK "040904B0"
        BEGIN
$texts
            VALUE "ProductName", "chipsheet"
        END
    END
    BLOCK "VarFileInfo"
    BEGIN
        VALUE "Translation", 0x409, 1200
    END
END
RC
    x86_64-w64-mingw32-windres -i "$work_dir/$1.rc" -o "$work_dir/$1.res.o" ||
        fail "$1: windres failed on $(cat "$work_dir/$1.rc")"
    x86_64-w64-mingw32-gcc -o "$work_dir/$1.exe" "$work_dir/main.o" "$work_dir/$1.res.o"
}
authors='VALUE "CompanyName", "the chipsheet authors"'
contoso='VALUE "CompanyName", "Contoso Tools"'
comment="VALUE \"Comments\", \"$home\""
program unset "$authors"
program set "$comment\n$contoso"

# Each case: the facts, the programs, the status and what must be printed (nothing when it
# passes).
while IFS='|' read -r case facts_file programs texts status expected; do
    [ -z "$texts" ] || program "${programs%.exe}" "$texts"
    actual=0
    output=$(cd "$work_dir" && "$check" "$facts_file" $programs 2>&1) || actual=$?
    [ "$actual" = "$status" ] || fail "$case: status $actual, expected $status; printed: $output"
    if [ -z "$expected" ]; then
        [ -z "$output" ] || fail "$case: printed '$output'"
    else
        grep -qF -- "$expected" <<<"$output" ||
            fail "$case: printed '$output', expected '$expected'"
    fi
done <<CASES
facts unset, as the build makes it|$work_dir/unset.env|unset.exe||0|
facts set, as the build makes it|$work_dir/github.env|set.exe||0|
a build from before the facts were set|$work_dir/github.env|unset.exe||1|unset.exe: CompanyName is 'the chipsheet authors', not PUBLISHER_NAME 'Contoso Tools'
one program of two without the comment|$work_dir/github.env|set.exe unset.exe||1|unset.exe: Comments is nothing, not HOME_PAGE '$home'
the facts read as a list|$work_dir/github.env|list.exe|VALUE "CompanyName", "Contoso Tools;HOME_PAGE=$home;WINGET_ID=Contoso.Chipsheet"|1|list.exe: CompanyName is 'Contoso Tools;HOME_PAGE=$home;WINGET_ID=Contoso.Chipsheet', not PUBLISHER_NAME 'Contoso Tools'
another home page|$work_dir/github.env|other.exe|VALUE "Comments", "https://example.org/"\n$contoso|1|other.exe: Comments is 'https://example.org/', not HOME_PAGE '$home'
the company twice|$work_dir/github.env|twice.exe|$comment\n$contoso\n$contoso|1|twice.exe: CompanyName is 'Contoso Tools', 'Contoso Tools', not PUBLISHER_NAME
a comment while no fact is set|$work_dir/unset.env|commented.exe|$comment\n$authors|1|commented.exe: holds Comments '$home', while no publisher's fact is set
no version resource|$work_dir/unset.env|none.exe||1|none.exe: holds no version resource
facts the rule refuses|$work_dir/refused.env|set.exe||2|PUBLISHER_NAME may not hold '['
CASES
echo "ok: the check passes resources that say what the facts say, and refuses each that does not"
