#!/usr/bin/env bash
# A tag is published only with the publisher's facts set: scripts/check-publishable refuses facts
# all unset, as committed until the project has a public home, naming each fact to set and saying
# that such a release is not for publishing; it passes made-up facts in full and refuses facts set
# in part. The release workflow runs it in its build job, in a step of its own before any step
# that builds, so that a tag without the facts publishes nothing.
#   publishable_test.sh
source "$(dirname "$0")/../lib/test_script.sh"
source "$(dirname "$0")/../lib/made_up_facts.sh"
repository=$(cd "$(dirname "$0")/../.." && pwd)
publishable=$repository/scripts/check-publishable

unset_facts "$work_dir/unset.env"
github_facts "$work_dir/github.env"
facts "$work_dir/part.env" 'Contoso Tools' https://github.com/contoso/chipsheet '' '' ''

# Each case: the facts file, the status and what it must print (nothing, for a release to publish).
while IFS='@' read -r case file expected_status expected; do
    status=0
    output=$("$publishable" --facts "$file" 2>&1) || status=$?
    [ "$status" = "$expected_status" ] || fail "$case: status $status, expected $expected_status; printed: $output"
    if [ -z "$expected" ]; then
        [ -z "$output" ] || fail "$case: printed '$output', expected nothing"
    else
        grep -qF -- "$expected" <<<"$output" || fail "$case: printed '$output', expected '$expected'"
    fi
done <<CASES
facts unset@$work_dir/unset.env@1@check-publishable: the publisher's facts in $work_dir/unset.env are unset: the zip of a release without them names no home page, release page or issue tracker, and is for tests, not for publishing. Set PUBLISHER_NAME, HOME_PAGE, DOWNLOAD_URL, WINGET_ID, SCOOP_BUCKET there
facts set@$work_dir/github.env@0@
facts set in part@$work_dir/part.env@2@set every fact or none; unset: DOWNLOAD_URL, WINGET_ID, SCOOP_BUCKET
CASES

# The build job's steps: the one that runs the check, alone, comes before the first that builds.
output=$(/usr/bin/python3 - "$repository/.github/workflows/release.yml" 2>&1 <<'PYTHON'
import sys
import yaml

steps = yaml.safe_load(open(sys.argv[1], encoding="utf-8"))["jobs"]["build"]["steps"]
runs = [str(step.get("run", "")).strip() for step in steps]
checks = [index for index, run in enumerate(runs) if run == "scripts/check-publishable"]
builds = [index for index, run in enumerate(runs) if "scripts/release" in run]
if len(checks) != 1 or "if" in steps[checks[0]] or not builds or checks[0] > builds[0]:
    sys.exit("release.yml's build job must run scripts/check-publishable in a step of its own, "
             "with no if:, before the first step that runs scripts/release")
PYTHON
) || fail "$output"
echo "ok: only a release with the publisher's facts set may be published, and the release workflow checks first"
