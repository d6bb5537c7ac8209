# Publisher's facts files for the tests of what is made from them; sourced after test_script.sh.

# facts FILE PUBLISHER HOME DOWNLOAD WINGET_ID BUCKET: a facts file.
facts() {
    printf '# made up\nPUBLISHER_NAME=%s\nHOME_PAGE=%s\nDOWNLOAD_URL=%s\nWINGET_ID=%s\nSCOOP_BUCKET=%s\n' \
        "${@:2}" >"$1"
}

# unset_facts FILE: every fact unset, as committed. github_facts FILE: every fact set, for a
# publisher whose releases are on GitHub.
unset_facts() {
    facts "$1" '' '' '' '' ''
}
github_facts() {
    facts "$1" 'Contoso Tools' https://github.com/contoso/chipsheet \
        https://github.com/contoso/chipsheet/releases/download/vVERSION/chipsheet-VERSION-windows-x86_64.zip \
        Contoso.Chipsheet https://github.com/contoso/scoop-bucket
}
