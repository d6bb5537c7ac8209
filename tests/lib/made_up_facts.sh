# Publisher's facts files for the tests of what is made from them; sourced after test_script.sh.

# facts FILE PUBLISHER HOME DOWNLOAD WINGET_ID BUCKET: a facts file.
facts() {
    printf '# made up\nPUBLISHER_NAME=%s\nHOME_PAGE=%s\nDOWNLOAD_URL=%s\nWINGET_ID=%s\nSCOOP_BUCKET=%s\n' \
        "${@:2}" >"$1"
}

# unset_facts FILE: every fact unset, as committed.
unset_facts() {
    facts "$1" '' '' '' '' ''
}

# github_facts FILE [NAME=VALUE...]: every fact set, for a publisher whose releases are on
# GitHub, but for each NAME given, which holds its VALUE instead.
github_facts() {
    local file=$1 given
    local -A fact=([PUBLISHER_NAME]='Contoso Tools'
        [HOME_PAGE]=https://github.com/contoso/chipsheet
        [DOWNLOAD_URL]=https://github.com/contoso/chipsheet/releases/download/vVERSION/chipsheet-VERSION-windows-x86_64.zip
        [WINGET_ID]=Contoso.Chipsheet
        [SCOOP_BUCKET]=https://github.com/contoso/scoop-bucket)
    for given in "${@:2}"; do
        [ -n "${fact[${given%%=*}]+set}" ] || fail "github_facts: no fact ${given%%=*}"
        fact[${given%%=*}]=${given#*=}
    done
    facts "$file" "${fact[PUBLISHER_NAME]}" "${fact[HOME_PAGE]}" "${fact[DOWNLOAD_URL]}" \
        "${fact[WINGET_ID]}" "${fact[SCOOP_BUCKET]}"
}
