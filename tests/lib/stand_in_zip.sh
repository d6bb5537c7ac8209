# The release zip in small, for the tests of what is made from it; sourced after test_script.sh.

# stand_in_zip DIR VERSION: DIR/chipsheet-VERSION-windows-x86_64.zip, holding what a release zip
# holds that the manifests name: stand-ins for the programs, and a module folder Chipsheet/
# with its manifest, Chipsheet.psd1. Prints the zip's path.
stand_in_zip() {
    local dir=$1 version=$2 stage
    stage=$(mktemp -d "$work_dir/stage.XXXXXX")
    mkdir "$stage/Chipsheet"
    printf 'MZ chipsheet stand-in\n' >"$stage/chipsheet.exe"
    printf 'MZ chipsheet-dump stand-in\n' >"$stage/chipsheet-dump.exe"
    printf "@{ RootModule = 'Chipsheet.psm1' }\n" >"$stage/Chipsheet/Chipsheet.psd1"
    printf 'function Get-Chipsheet {}\n' >"$stage/Chipsheet/Chipsheet.psm1"
    (cd "$stage" && /usr/bin/python3 -m zipfile -c "$dir/chipsheet-$version-windows-x86_64.zip" \
        chipsheet.exe chipsheet-dump.exe Chipsheet)
    echo "$dir/chipsheet-$version-windows-x86_64.zip"
}
