#!/usr/bin/env bash
# Every relative link and anchor in the markdown documents of a release zip leads to something
# the zip itself holds, no document names a zip of another version than this one, and no
# document, in its text or its code, names a file or folder of the source tree that the zip does
# not hold (source_names.py says what counts as one): the zip is all that a user has. The zip
# must hold a README.md.
#   zip_links.sh ZIP [TREE]
# ZIP is named chipsheet-VERSION-windows-x86_64.zip; TREE is the source tree it was made from,
# by default the one that holds this script. Prints the broken links as
# tests/docs/check_links.py does and the names as source_names.py does, and exits with status 1
# when there is any.
set -euo pipefail
zip=$1
here=$(cd "$(dirname "$0")" && pwd)
tree=${2:-$(cd "$here/../.." && pwd)}
check=$here/../docs/check_links.py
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
texts=()
while IFS= read -r -d '' text; do
    texts+=("${text#"$work_dir/unpacked/"}")
done < <(find "$work_dir/unpacked" -type f ! -name '*.exe' -print0 | sort -z)
status=0
"$check" --version "$version" "$work_dir/unpacked" "${documents[@]}" || status=1
"$here/source_names.py" "$tree" "$work_dir/unpacked" "${texts[@]}" || status=1
if [ "$status" != 0 ]; then
    echo "zip_links: the documents of $name have the problems above" >&2
    exit 1
fi
echo "ok: every link of ${documents[*]} in $name leads into the zip, and ${texts[*]} name" \
    "nothing of the source tree that it does not hold"
