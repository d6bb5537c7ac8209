#!/usr/bin/env bash
# A reader that goes away early must neither crash nor hang the program: write failures are
# ignored and the run still ends with status 0.
source "$(dirname "$0")/lib/common.sh"

"$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" cmd /c exit </dev/null >/dev/null 2>&1
statuses=$(
    set +e
    timeout 60 "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" "$CHIPSHEET_EXE" 2>/dev/null \
        </dev/null | head -c 0
    echo "${PIPESTATUS[0]}"
)
expect_equal "$statuses" 0 "exit status with the pipe closed"
