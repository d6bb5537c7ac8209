# What every test script starts with; sourced, not run: strict mode, a scratch folder of its
# own that goes when the script ends, and the one way a test says it failed.
set -euo pipefail

work_dir=$(mktemp -d)
trap 'rm -rf "$work_dir"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
