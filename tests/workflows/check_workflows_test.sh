#!/usr/bin/env bash
# The workflow check on the repository's own workflows, each broken in one way: the untouched
# ones pass, and each broken copy fails with one line that names what is wrong, GitHub's
# parser's word first, then the project's own promises. Without Node or the parser, the check
# fails rather than passes.
#   check_workflows_test.sh CHECK_WORKFLOWS_PY ROOT
source "$(dirname "$0")/../lib/test_script.sh"
check=$1
root=$2

status=0
output=$("$check" "$root" 2>&1) || status=$?
[ "$status" = 0 ] || fail "the repository's workflows: status $status, output: $output"


checkout=actions/checkout@3d3c42e5aac5ba805825da76410c181273ba90b1
# What a fault of the whole windows job names: every step of it that is a verdict.
windows_verdicts="run.cmd, powershell/Test-Module.ps1 and powershell/Install-FromReadme.ps1"
# Each case: the workflow, what is replaced, by what, and what the one line of output holds;
# first what GitHub's own parser refuses, then the project's own promises.
while IFS='|' read -r file old new expected; do
    [ -n "$file" ] || continue
    rm -rf "$work_dir/workflows"
    cp -r "$root/.github/workflows" "$work_dir/workflows"
    replace "$work_dir/workflows/$file" "$old" "$new" || fail "case '$expected' does not apply"
    status=0
    output=$("$check" "$root" --workflows "$work_dir/workflows" 2>&1) || status=$?
    [ "$status" = 1 ] || fail "'$old' -> '$new': status $status, expected 1; output: $output"
    [ "$(wc -l <<<"$output")" = 1 ] && [[ $output == "$file: "*"$expected"* ]] ||
        fail "'$old' -> '$new': printed '$output', expected one line of $file with '$expected'"
done <<EOF
ci.yml|jobs:|jobs: [|Block collections are not allowed within flow collections
ci.yml|jobs:\n|jobs:\n\tlinux: {}\n|Tabs are not allowed as indentation
ci.yml|    timeout-minutes: 30\n|    timeout-minute: 30\n|Unexpected value 'timeout-minute'
ci.yml|    timeout-minutes: 30\n|    timeout-minutes: 30\n    continue-on-eror: true\n|Unexpected value 'continue-on-eror'
ci.yml|    timeout-minutes: 30\n|    timeout-minutes: thirty\n|Unexpected value 'thirty'
ci.yml|    timeout-minutes: 30\n|    timeout-minutes: 30\n    timeout-minutes: 300\n|'timeout-minutes' is already defined
ci.yml|        run: rm -f /etc/apt/apt.conf.d/docker-clean\n|        run: rm -f /etc/apt/apt.conf.d/docker-clean\n        uses: actions/cache@27d5ce7f107fe9357f9df03efb73ab90386fccae # v5.0.5\n|Unexpected value 'uses'
ci.yml|    needs: linux\n|    needs: [linux, lint]\n|Job 'windows' depends on unknown job 'lint'
ci.yml|    needs: linux\n|    needs: [linux, windows]\n|Job 'windows' depends on job 'windows' which creates a cycle
release.yml|    timeout-minutes: 60\n|    timeout-minutes: 60\n    needs: publish\n|The workflow must contain at least one job with no dependencies
release.yml|    needs: build\n|    needs: build\n    if: env.SIGNING == 'true'\n|Unrecognized named-value: 'env'
release.yml|if: env.SIGNING == 'true'|if: secrets.CHIPSHEET_SIGN_CERT != ''|Unrecognized named-value: 'secrets'
ci.yml|if: always()|if: always(1, 2)|Too many parameters supplied: 'always'
ci.yml|name: Windows suite (\${{ matrix.runner }})|name: Windows suite (\${{ matrix.runner)|The expression is not closed
release.yml|if: env.SIGNING == 'true'|if: env.SIGNING = 'true'|Unexpected symbol: '='
release.yml|\${{ github.token }}|\${{ gihub.token }}|Unrecognized named-value: 'gihub'
ci.yml|hashFiles(|hashFile(|Unrecognized function: 'hashFile'
ci.yml|$checkout|actions/checkout@v4|actions/checkout@v4 is not pinned to a full 40-hex commit SHA
ci.yml|$checkout|actions/checkout@3d3c42e|actions/checkout@3d3c42e is not pinned
ci.yml|$checkout # v7.0.1|$checkout|$checkout has no version comment
ci.yml|$checkout # v7.0.1|$checkout # latest|$checkout has no version comment
ci.yml|actions/cache@|someone/cache@|someone/cache is none of the actions this project uses
release.yml|$checkout # v7.0.1|${checkout/3d3c/4d3c} # v7.0.1|actions/checkout pinned to 4d3c
release.yml|$checkout # v7.0.1|$checkout # v7.0.0|(v7.0.0), but to 3d3c42e5aac5ba805825da76410c181273ba90b1 (v7.0.1) in ci.yml
release.yml|run: scripts/release --sign|run: scripts/releases --sign|scripts/releases: no such file or folder in the repository
release.yml|run: scripts/release\n|run: bash scripts/releases\n|scripts/releases: no such file or folder in the repository
release.yml|run: scripts/release --verify|run: scripts/release --verfy|scripts/release has no option --verfy
release.yml|run: scripts/release --verify|run: script/release --verify|script/release: no such file or folder in the repository
ci.yml|path: build/windows/windows-suite/|path: build/windows/windows_suite/|build/windows/windows_suite/: not in the repository, nor a folder the build makes
ci.yml|path: build/windows/windows-suite/|path: buidl/windows/windows-suite/|buidl/windows/windows-suite/: no such file or folder in the repository
ci.yml|hashFiles('scripts/install-deps')|hashFiles('scripts/install_deps')|scripts/install_deps: no such file or folder in the repository
ci.yml|      - name: Check out\n|      - run: echo \${{ hashFiles('scripts/install-deps') }}\n      - name: Check out\n|hashFiles() before the checkout hashes nothing
ci.yml|      - name: Run the suite|      - run: setup.cmd\n        shell: cmd\n      - name: Run the suite|setup.cmd: the repository, where the artifacts' scripts come from, has no script of that name
ci.yml|name: windows-suite\n\n      - name: Download the release zip|name: windows_suite\n\n      - name: Download the release zip|artifact windows_suite is uploaded by no job it needs
ci.yml|name: release-zip\n          path: dist|name: release_zip\n          path: dist|artifact release-zip is uploaded by no job it needs
ci.yml|"windows-2025", "windows-11-arm"|"windows-2019", "windows-11-arm"|job windows: runs on labels it should not (windows-2019) and not on ones it should (windows-2025)
ci.yml|"windows-11-arm"]|"windows-11-arm64"]|job windows: runs on labels it should not (windows-11-arm64) and not on ones it should (windows-11-arm)
ci.yml|runs-on: ubuntu-24.04|runs-on: ubuntu-latest|job linux: runs on labels it should not (ubuntu-latest) and not on ones it should (ubuntu-24.04)
ci.yml|&& '["windows-2022", "windows-2025"]'|&& '["windows-2022", "windows-2025", "windows-11-arm"]'|job windows, in a private repository: runs on labels it should not (windows-11-arm)
ci.yml|\x7c\x7c '["windows-2022", "windows-2025", "windows-11-arm"]'|\x7c\x7c '["windows-2022", "windows-2025"]'|job windows: runs on labels it should not (none) and not on ones it should (windows-11-arm)
ci.yml|fromJSON(github|fromJSON(vars.RUNNERS) \x7c\x7c fromJSON(github|job windows: its matrix cannot be read: the one condition it may hold is fromJSON(github.event.repository.private
ci.yml|github.event.repository.private\n|github.event_name == 'push'\n|job windows: its matrix cannot be read: the one condition it may hold
ci.yml|image: debian:12|image: debian:11|job linux: checks out the repository, so runs in debian:12's container, not in debian:11
ci.yml|      options: --privileged\n||job linux: its container is not --privileged
ci.yml|install -y -qq git zstd|install -y -qq zstd|job linux: debian:12 has no git: install it before actions/checkout
ci.yml|run: git config --global --add safe.directory "\$GITHUB_WORKSPACE"|run: true|job linux: the checkout belongs to another user
ci.yml|  pull_request:\n||triggered by {'push': {'branches': ['main']}}; expected
ci.yml|    branches: [main]\n||triggered by {'push': None, 'pull_request': None}; expected
ci.yml|          overwrite: true\n||artifact windows-suite: a re-run may refuse a name that exists
ci.yml|-attempt-\${{ github.run_attempt }}||artifact results-\${{ matrix.runner }}: a re-run may refuse
release.yml|'v[0-9]+.[0-9]+.[0-9]+'|'v*'|triggered by {'push': {'tags': ['v*']}}
release.yml|"\$GITHUB_REF_NAME" != "v\$version"|"\$GITHUB_REF_NAME" = ""|the tag check passes tag v
release.yml|"\$GITHUB_REF_NAME" != "v\$version"|"\${GITHUB_REF_NAME#v}" != "v\$version"|the tag check fails tag v
release.yml|CMakeLists.txt)|CMakeList.txt)|the tag check fails tag v
release.yml|      # The zip is named|      - run: scripts/release --verify\n      # The zip is named|no step checks the tag against project() in CMakeLists.txt before scripts/release
release.yml|permissions:\n  contents: read|permissions:\n  contents: write|the default permissions must be read-only
release.yml|    permissions:\n      contents: write\n||job publish: runs gh release without contents: write
release.yml|    timeout-minutes: 60\n|    timeout-minutes: 60\n    permissions:\n      contents: write\n|job build: grants write permissions but publishes nothing
release.yml|    container:\n      image: debian:12\n    timeout-minutes: 60|    timeout-minutes: 60|job build: checks out the repository, so runs in debian:12's container, not in none
ci.yml|        shell: cmd\n|        shell: cmd\n        continue-on-error: true\n|job windows, step 3 "Run the suite with the bench (run.cmd)": continue-on-error lets run.cmd fail and the run pass
ci.yml|    timeout-minutes: 30\n|    timeout-minutes: 30\n    continue-on-error: true\n|job windows: continue-on-error lets $windows_verdicts fail and the run pass
ci.yml|    needs: linux\n|    needs: linux\n    if: false\n|job windows: if: false can skip $windows_verdicts, whose failure must fail the run
ci.yml|  windows:\n    name: Windows suite (\${{ matrix.runner }})\n    needs: linux\n|  gate:\n    if: false\n    runs-on: ubuntu-24.04\n    steps:\n      - run: echo\n\n  windows:\n    name: Windows suite (\${{ matrix.runner }})\n    needs: [linux, gate]\n|job windows: needs job gate, whose if: false can skip it, and so $windows_verdicts
ci.yml|  windows:\n    name: Windows suite (\${{ matrix.runner }})\n    needs: linux\n|  gate:\n    if: github.event_name == 'push'\n    runs-on: ubuntu-24.04\n    steps:\n      - run: echo\n\n  checks:\n    needs: gate\n    runs-on: ubuntu-24.04\n    steps:\n      - run: echo\n\n  windows:\n    name: Windows suite (\${{ matrix.runner }})\n    needs: [linux, checks]\n|job windows: needs job gate, whose if: github.event_name == 'push' can skip it, and so $windows_verdicts
ci.yml|permissions:\n  contents: read\n|permissions:\n  contents: read\n\nenv:\n  GTEST_TOTAL_SHARDS: 2\n|env: GTEST_TOTAL_SHARDS can make the tests of every job run fewer or none
ci.yml|    timeout-minutes: 30\n|    timeout-minutes: 30\n    env:\n      GTEST_FILTER: Nothing.*\n|job windows: env: GTEST_FILTER can make $windows_verdicts run fewer tests or none
ci.yml|      options: --privileged\n|      options: --privileged\n      env:\n        TESTBRIDGE_TEST_ONLY: Nothing.*\n|job linux, its container: env: TESTBRIDGE_TEST_ONLY can make .ci/run run fewer tests or none
ci.yml|        shell: cmd\n|        shell: cmd\n        env:\n          GTEST_REPEAT: 0\n|job windows, step 3 "Run the suite with the bench (run.cmd)": env: GTEST_REPEAT can make run.cmd run fewer tests or none
ci.yml|      - name: Run the suite with the bench (run.cmd)\n|      - run: echo GTEST_SHARD_INDEX=1>>%GITHUB_ENV%\n        shell: cmd\n      - name: Run the suite with the bench (run.cmd)\n|job windows, step 3 "echo GTEST_SHARD_INDEX=1>>%GITHUB_ENV%": names GTEST_SHARD_INDEX, which can make $windows_verdicts run fewer tests or none
ci.yml|        run: .ci/run|        if: github.event_name == 'push'\n        run: .ci/run|job linux, step 7 "Build and test (.ci/run)": if: github.event_name == 'push' can skip .ci/run
ci.yml|      matrix:\n|      matrix:\n        exclude:\n          - runner: windows-2025\n|job windows: runs on labels it should not (none) and not on ones it should (windows-2025)
ci.yml|run: .ci/run|run: .ci/run \x7c\x7c true|job linux, step 7 "Build and test (.ci/run)": runs more than .ci/run, which can hide its failure: run it alone
ci.yml|path: results/|path: result/|result/: no step before it names this folder, so nothing makes it
ci.yml|path: build/windows/windows-suite/|path: build/bench-windows/windows-suite/|build/bench-windows/windows-suite/: the folder of preset bench-windows, which no step before builds
ci.yml|shell: cmd|shell: pwsh|runs run.cmd under pwsh, not cmd
ci.yml|        run: run.cmd results bench\n|        run: run.cmd results bench\n        working-directory: suite\n|runs run.cmd in suite, but the artifacts are put in ., release
ci.yml|        run: powershell/Test-Module.ps1\n|        run: powershell/Test-Module.ps1\n        continue-on-error: true\n|job windows, step 4 "Test the module in Windows PowerShell 5.1": continue-on-error lets powershell/Test-Module.ps1 fail and the run pass
ci.yml|      - name: Test the module in PowerShell 7\n|      - name: Test the module in PowerShell 7\n        if: runner.arch == 'X64'\n|job windows, step 5 "Test the module in PowerShell 7": if: runner.arch == 'X64' can skip powershell/Test-Module.ps1
ci.yml|        shell: pwsh\n        run: powershell/Install-FromReadme.ps1 -Release release|        shell: pwsh\n        run: powershell/Install-FromReadme.ps1 -Release release; exit 0|job windows, step 7 "Install the release as its README says, in PowerShell 7": runs more than powershell/Install-FromReadme.ps1, which can hide its failure
ci.yml|        shell: pwsh\n        run: powershell/Test-Module.ps1|        shell: powershell\n        run: powershell/Test-Module.ps1|job windows, step 4 "Test the module in Windows PowerShell 5.1": runs powershell/Test-Module.ps1 under powershell, not pwsh
ci.yml|      - name: Install the release as its README says, in Windows PowerShell 5.1\n        shell: powershell\n        run: powershell/Install-FromReadme.ps1 -Release release\n||job windows, step 6 "Install the release as its README says, in PowerShell 7": runs powershell/Install-FromReadme.ps1 under pwsh, not powershell
ci.yml|        shell: powershell\n        run: powershell/Test-Module.ps1\n|        shell: powershell\n        run: powershell/Test-Module.ps1\n        env:\n          GTEST_FILTER: Nothing.*\n|job windows, step 4 "Test the module in Windows PowerShell 5.1": env: GTEST_FILTER can make powershell/Test-Module.ps1 run fewer tests or none
release.yml|          if [ "\$GITHUB_REF_NAME" != "v\$version" ]; then|          [ "\$GITHUB_REF_NAME" = "v\$version" ] \x7c cat\n          if false; then|the tag check passes tag v
EOF

# A Windows job that needs no job downloads artifacts that nothing made: each is named.
rm -rf "$work_dir/workflows"
cp -r "$root/.github/workflows" "$work_dir/workflows"
replace "$work_dir/workflows/ci.yml" '    needs: linux\n' '' || fail "the windows job needs no linux job"
status=0
output=$("$check" "$root" --workflows "$work_dir/workflows" 2>&1) || status=$?
[ "$status" = 1 ] && [ "$(grep -c 'is uploaded by no job it needs$' <<<"$output")" = 2 ] &&
    [[ $output == *"artifact windows-suite is"* && $output == *"artifact release-zip is"* ]] &&
    [ "$(wc -l <<<"$output")" = 2 ] ||
    fail "no needs: status $status, printed '$output'"

# A workflow missing is named.
rm -rf "$work_dir/workflows"
cp -r "$root/.github/workflows" "$work_dir/workflows"
rm "$work_dir/workflows/release.yml"
status=0
output=$("$check" "$root" --workflows "$work_dir/workflows" 2>&1) || status=$?
[ "$status" = 1 ] && [ "$output" = "release.yml: no such workflow" ] ||
    fail "no release.yml: status $status, printed '$output'"

# Without Node, or with the parser not installed beside the check, the check cannot say that
# the workflows are sound, and fails.
status=0
output=$(PATH=/nonexistent "$check" "$root" 2>&1) || status=$?
[ "$status" = 2 ] && [[ $output == *"needs Node"* ]] ||
    fail "no Node: status $status, printed '$output'"
mkdir "$work_dir/bare"
cp "$check" "$(dirname "$check")"/*.mjs "$work_dir/bare/"
status=0
output=$("$work_dir/bare/$(basename "$check")" "$root" 2>&1) || status=$?
[ "$status" = 2 ] && [[ $output == *"GitHub's parser did not run"*"workflow-parser"* ]] ||
    fail "no parser installed: status $status, printed '$output'"
