#!/usr/bin/env bash
# The layer check on a small repository of its own, whose table has a row of each form the real
# one uses: as it is it passes, and each break, of the includes or of the table, fails with the
# one line that names it.
#   check_layers_test.sh CHECK_LAYERS_PY
source "$(dirname "$0")/../lib/test_script.sh"
check=$1

repo=$work_dir/repo
# write FILE: the file, under the repository, holds standard input.
write() {
    mkdir -p "$(dirname "$repo/$1")"
    cat >"$repo/$1"
}

write docs/architecture.md <<'EOF'
# Layers

Which folder uses which:

| Folder | Uses |
|---|---|
| the programs: `main.cpp`, `cmd/tool` | the folders below |
| `command/` | `text/` (its portable decisions); `platform/`, `windows/` (its `*_win` units) |
| `platform/` | `core/`, `text/`; its `*_win` unit also `windows/` |
| `core/` | `text/`, `common/` |
| `windows/` | `text/` |
| `text/`, `common/` | nothing of the program |

Another table is not the rule:

| What | Uses |
|---|---|
| `core/` | `command/` |
EOF
write cmd/chipsheet/main.cpp <<'EOF'
#include "command/run.h"
#include "common/base.h"
#include "platform/source_win.h"

#include <string>
EOF
write cmd/tool/main.cpp <<'EOF'
#include "core/model.h"
#include "tool_options.h"
EOF
echo '#pragma once' | write cmd/tool/tool_options.h
write cmd/chipsheet/command/run.h <<'EOF'
#pragma once

#include "text/words.h"
EOF
echo '#include "command/run.h"' | write cmd/chipsheet/command/run.cpp
write cmd/chipsheet/command/launch_win.cpp <<'EOF'
#include "command/run.h"
#include "platform/source_win.h"
#include "windows/system_win.h"
EOF
write cmd/chipsheet/platform/source.h <<'EOF'
#pragma once

#include "core/model.h"
EOF
write cmd/chipsheet/platform/source.cpp <<'EOF'
#include "platform/source.h"
#include "text/words.h"
EOF
write cmd/chipsheet/platform/source_win.h <<'EOF'
#pragma once

#include "platform/source.h"
#include "windows/system_win.h"
EOF
write cmd/chipsheet/core/model.h <<'EOF'
#pragma once

#include "common/base.h"

#include <vector>
EOF
# An include in a comment is none; spaces may stand around the #.
write cmd/chipsheet/core/model.cpp <<'EOF'
#include "core/model.h"
  #  include "text/words.h"
// #include "platform/source.h"
EOF
echo '#include "core/model.h"' | write cmd/chipsheet/core/detail/tally.h
write cmd/chipsheet/windows/system_win.h <<'EOF'
#pragma once

#include "text/words.h"

#include <windows.h>
EOF
write cmd/chipsheet/text/words.h <<'EOF'
#pragma once

#include "words_detail.h"
EOF
echo '#pragma once' | write cmd/chipsheet/text/words_detail.h
write cmd/chipsheet/common/base.h <<'EOF'
#pragma once

#include <cstdint>
EOF

status=0
output=$("$check" "$repo" 2>&1) || status=$?
[ "$status" = 0 ] && [ -z "$output" ] || fail "the good tree: status $status, output: $output"

# append FILE LINE: LINE becomes the file's last line.
append() {
    [ -f "$1" ] || return 1
    printf '%s\n' "$2" >>"$1"
}

# Each case is two lines: the commands that break a copy of the tree, run in it, and the one
# line the check must print.
while read -r commands && read -r expected; do
    copy=$work_dir/copy
    rm -rf "$copy"
    cp -r "$repo" "$copy"
    (cd "$copy" && eval "$commands") || fail "case '$commands' does not apply"
    status=0
    output=$("$check" "$copy" 2>&1) || status=$?
    [ "$status" = 1 ] || fail "'$commands': status $status, expected 1; output: $output"
    [ "$output" = "$expected" ] || fail "'$commands': printed '$output', expected '$expected'"
done <<'EOF'
append cmd/chipsheet/core/model.cpp '#include "platform/source.h"'
cmd/chipsheet/core/model.cpp:4: #include "platform/source.h": platform/ is not below core/ in the table
append cmd/chipsheet/core/model.cpp '#include <platform/source.h>'
cmd/chipsheet/core/model.cpp:4: #include <platform/source.h>: platform/ is not below core/ in the table
append cmd/chipsheet/platform/source_win.h '#include "command/run.h"'
cmd/chipsheet/platform/source_win.h:5: #include "command/run.h": command/ is not below platform/ in the table
append cmd/chipsheet/text/words.h '#include "common/base.h"'
cmd/chipsheet/text/words.h:4: #include "common/base.h": common/ is not below text/ in the table
append cmd/chipsheet/platform/source.cpp '#include "windows/system_win.h"'
cmd/chipsheet/platform/source.cpp:3: #include "windows/system_win.h": only the *_win units of platform/ may use windows/
append cmd/chipsheet/command/run.cpp '#include "windows/system_win.h"'
cmd/chipsheet/command/run.cpp:2: #include "windows/system_win.h": only the *_win units of command/ may use windows/
append cmd/chipsheet/command/launch_win.cpp '#include "text/words.h"'
cmd/chipsheet/command/launch_win.cpp:4: #include "text/words.h": only the portable files of command/ may use text/
append cmd/chipsheet/core/model.h '#include "windows/system_win.h"'
cmd/chipsheet/core/model.h:6: #include "windows/system_win.h": core/ does not use windows/: its files use text/, common/
append cmd/chipsheet/core/detail/tally.h '#include "windows/system_win.h"'
cmd/chipsheet/core/detail/tally.h:2: #include "windows/system_win.h": core/ does not use windows/: its files use text/, common/
append cmd/chipsheet/platform/source_win.h '#include "common/base.h"'
cmd/chipsheet/platform/source_win.h:5: #include "common/base.h": platform/ does not use common/: its *_win units use core/, text/, windows/
append cmd/chipsheet/core/model.cpp '#include "../text/words.h"'
cmd/chipsheet/core/model.cpp:4: #include "../text/words.h": a path the table cannot place; write FOLDER/FILE, from cmd/chipsheet
append cmd/chipsheet/core/model.cpp '#include "texts/words.h"'
cmd/chipsheet/core/model.cpp:4: #include "texts/words.h": texts/ is no folder of the table
append cmd/chipsheet/core/model.cpp '#include "words.h"'
cmd/chipsheet/core/model.cpp:4: #include "words.h": names no folder, and no such file lies beside it; write FOLDER/FILE
mkdir cmd/chipsheet/sources && touch cmd/chipsheet/sources/live.h
cmd/chipsheet/sources/: a folder the table in docs/architecture.md does not place; give it a row
mkdir cmd/other
cmd/other: not named among the programs of the table in docs/architecture.md
touch cmd/chipsheet/extra.cpp
cmd/chipsheet/extra.cpp: a file the table in docs/architecture.md does not name among the programs
replace docs/architecture.md '`cmd/tool`' '`cmd/tool`, `cmd/gone`'
docs/architecture.md:7: cmd/gone: no such folder
replace docs/architecture.md '| `windows/` | `text/` |' '| `windows/` | `text/` |\n| `gone/` | `text/` |'
docs/architecture.md:12: gone/ is no folder of cmd/chipsheet
replace docs/architecture.md '| `windows/` |' '| `windows/`, `core/` |'
docs/architecture.md:11: core/ is named already, at line 10
replace docs/architecture.md '| `core/` | `text/`, `common/` |' '| `core/` | `text/`, `common/`, `platform/` |'
docs/architecture.md:10: core/ uses platform/, which is not below it
replace docs/architecture.md '| `core/` | `text/`, `common/` |' '| `core/` | `text/`, `common/`, `tools/` |'
docs/architecture.md:10: core/ uses tools/, which has no row
replace docs/architecture.md 'its `*_win` unit also' 'its Windows unit also'
docs/architecture.md:9: cannot read 'its Windows unit also `windows/`' in the Uses cell
replace docs/architecture.md '(its portable decisions)' '(the portable decisions)'
docs/architecture.md:8: cannot read '`text/` (the portable decisions)' in the Uses cell
replace docs/architecture.md '| `core/` | `text/`, `common/` |' '| `core/` | `text/` and `common/` |'
docs/architecture.md:10: cannot read '`text/` and `common/`' in the Uses cell
replace docs/architecture.md '| `core/` |' '| `core` |'
docs/architecture.md:10: cannot read the Folder cell '`core`'
replace docs/architecture.md '| `windows/` | `text/` |' '| `windows/` | `text/` | more |'
docs/architecture.md:11: a row of two cells expected: | `windows/` | `text/` | more |
replace docs/architecture.md '| Folder | Uses |' '| Folders | Uses |'
docs/architecture.md: 0 tables with the header '| Folder | Uses |', expected one
EOF
