#!/usr/bin/env bash
# The backports source that scripts/install-deps adds, for an osslsigncode that signs PowerShell
# files, is the machine's own source of its release with only the suite changed: from a deb822
# file and from a one-line list, the first enabled deb entry of the release, with its address,
# components, options and key; a machine with no source of its release gets none.
#   backports_source_test.sh
source "$(dirname "$0")/../lib/test_script.sh"
derive=$(cd "$(dirname "$0")/../.." && pwd)/scripts/lib/backports-source

# Each case: a name, the source file's extension, its text, and the source expected from it.
# The fields of a case are separated by lines of '--'; cases end with '=='.
cases=$work_dir/cases
cat >"$cases" <<'CASES'
deb822, the release after its security suite
sources
--
Types: deb
# the archive's snapshot
URIs: http://security.mirror.example/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb deb-src
# a comment inside the stanza
URIs: http://mirror.example/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
--
Types: deb deb-src
URIs: http://mirror.example/debian
Suites: bookworm-backports
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
==
deb822, a disabled entry first and suites on two lines
sources
--
Types: deb
URIs: http://old.mirror.example/debian
Suites: bookworm
Components: main
Enabled: no

Types: deb
URIs: http://mirror.example/debian
Suites: bookworm-updates
 bookworm
Components: main
--
Types: deb
URIs: http://mirror.example/debian
Suites: bookworm-backports
Components: main
==
one line, options, after a deb-src line and a comment
list
--
# deb http://commented.mirror.example/debian bookworm main
deb-src http://mirror.example/debian bookworm main
deb [ arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg ] http://mirror.example/debian bookworm main non-free-firmware # the main archive
deb http://mirror.example/debian bookworm-updates main
--
deb [ arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg ] http://mirror.example/debian bookworm-backports main non-free-firmware
==
CASES

count=0
while IFS= read -r name; do
    IFS= read -r extension
    read -r _
    text=$work_dir/source.$extension
    expected=$work_dir/expected
    : >"$text"
    while IFS= read -r line && [ "$line" != -- ]; do printf '%s\n' "$line" >>"$text"; done
    : >"$expected"
    while IFS= read -r line && [ "$line" != == ]; do printf '%s\n' "$line" >>"$expected"; done
    output=$("$derive" bookworm "$text" 2>&1) || fail "$name: $output"
    diff <(printf '%s\n' "$output") "$expected" >&2 || fail "$name: another source than expected"
    count=$((count + 1))
done <"$cases"
[ "$count" = 3 ] || fail "ran $count cases, not 3"

# No source of the release: the security suite and another release only.
for extension in sources list; do
    if [ "$extension" = sources ]; then
        printf '%s\n' 'Types: deb' 'URIs: http://mirror.example/debian' 'Suites: trixie' \
            'Components: main' '' 'Types: deb' 'URIs: http://mirror.example/debian-security' \
            'Suites: bookworm-security' 'Components: main' >"$work_dir/none.$extension"
    else
        printf '%s\n' 'deb http://mirror.example/debian trixie main' \
            'deb http://mirror.example/debian-security bookworm-security main' >"$work_dir/none.$extension"
    fi
    status=0
    output=$("$derive" bookworm "$work_dir/none.$extension" 2>&1) || status=$?
    [ "$status" = 1 ] || fail "none.$extension: status $status, expected 1; printed: $output"
    grep -qF "has no enabled deb source of bookworm" <<<"$output" ||
        fail "none.$extension: printed '$output'"
done
echo "ok: each backports source is the machine's own with the suite changed, and none is made without one"
