#!/usr/bin/env bash
# Get-Chipsheet running the real chipsheet.exe under Wine: found on the path, beside the module
# in a release's folder, or named by -Path; and the runs that give no object, each with its
# error: no program, the program's own failure line (a topology Wine cannot read), and a
# program that ends with another status. Needs root for the fake topology, as the end-to-end
# topology tests do.
source "$(dirname "$0")/../e2e/lib/common.sh"
source "$(dirname "$0")/../e2e/lib/fake_sysfs.sh"
source "$(dirname "$0")/wine_programs.sh"

require_private_mounts
write_wine_program "$work_dir"
write_failing_program "$work_dir"

CHIPSHEET_MODULE=$(realpath "$(dirname "$0")/../../powershell/Chipsheet/Chipsheet.psd1") \
    CHIPSHEET_TEST_DIR=$work_dir \
    bash "$(dirname "$0")/pester.sh" "$(dirname "$0")/Get-Chipsheet.Tests.ps1"
