# Points the Desktop folder of the prefix's user at a folder of the test's own, so that a
# program that saves on the Desktop writes nowhere else; sourced after common.sh. In a new
# prefix the Desktop is a link into the host's home. The shell finds the folder under the
# user's "User Shell Folders" key, as Windows finds a redirected or synced Desktop, and copies
# what it found to "Shell Folders"; both values the prefix had come back when the script ends.

shell_folder_keys=(
    'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
    'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders'
)
desktop_log=$work_dir/desktop-folder.log

desktop_reg() {
    (cd "$work_dir" && "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" reg "$@") </dev/null \
        >"$desktop_log" 2>&1
}

# The Desktop value under the key as "TYPE DATA", or nothing where there is none.
desktop_value() {
    desktop_reg query "$1" /v Desktop || true
    tr -d '\r' <"$desktop_log" | awk '$1 == "Desktop" && NF >= 3 { $1 = ""; sub(/^ /, ""); print; exit }'
}

# Needs a Wine server kept alive (start_wine_server), which holds the registry until it is
# stopped.
#   use_desktop_folder DIR
old_desktop_values=()
use_desktop_folder() {
    local key
    for key in "${shell_folder_keys[@]}"; do
        old_desktop_values+=("$(desktop_value "$key")")
    done
    at_exit restore_desktop_folder
    desktop_reg add "${shell_folder_keys[0]}" /v Desktop /t REG_EXPAND_SZ /d "$(windows_path "$1")" \
        /f || fail "cannot point the Desktop at $1: $(cat "$desktop_log")"
}

restore_desktop_folder() {
    local i old
    start_wine_server
    for i in "${!shell_folder_keys[@]}"; do
        old=${old_desktop_values[$i]}
        if [ -n "$old" ]; then
            desktop_reg add "${shell_folder_keys[$i]}" /v Desktop /t "${old%% *}" \
                /d "${old#* }" /f || true
        else
            desktop_reg delete "${shell_folder_keys[$i]}" /v Desktop /f || true
        fi
    done
    own_wine_server
}
