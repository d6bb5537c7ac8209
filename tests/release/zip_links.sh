#!/usr/bin/env bash
# Every relative link and anchor in the markdown documents of a release zip leads to something
# the zip itself holds, and no document names a zip of another version than this one: the zip
# is all that a user has. The zip must hold a README.md.
#   zip_links.sh ZIP
# ZIP is named chipsheet-VERSION-windows-x86_64.zip. Prints the broken links as
# tests/docs/check_links.py does, and exits with status 1 when there is any.
set -euo pipefail
zip=$1
check=$(cd "$(dirname "$0")/../docs" && pwd)/check_links.py
work_dir=$(mktemp -d)
trap 'rm -rf "$work_dir"' EXIT

name=${zip##*/}
version=${name#chipsheet-}
version=${version%-windows-x86_64.zip}
if [ "chipsheet-$version-windows-x86_64.zip" != "$name" ] || [ -z "$version" ]; then
    echo "zip_links: $name is not named chipsheet-VERSION-windows-x86_64.zip" >&2
    exit 2
fi

python3 -m zipfile -e "$zip" "$work_dir/unpacked"
documents=()
while IFS= read -r -d '' document; do
    documents+=("${document#"$work_dir/unpacked/"}")
done < <(find "$work_dir/unpacked" -name '*.md' -type f -print0 | sort -z)
if [ ! -f "$work_dir/unpacked/README.md" ]; then
    echo "zip_links: $name holds no README.md" >&2
    exit 1
fi
"$check" --version "$version" "$work_dir/unpacked" "${documents[@]}" || {
    echo "zip_links: the documents of $name have the problems above" >&2
    exit 1
}
echo "ok: every link of ${documents[*]} in $name leads into the zip"
