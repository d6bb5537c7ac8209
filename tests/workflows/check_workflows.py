#!/usr/bin/python3
"""Checks the GitHub workflows against the repository, since they run nowhere but on GitHub.

    check_workflows.py ROOT [--workflows DIR]

DIR (default ROOT/.github/workflows) holds the workflows; ROOT is the repository they run.
Prints one line per problem, "FILE: where: what is wrong", and exits with status 1 when there
is any (2 on a usage error, or when PyYAML or GitHub's parser cannot run):

- ci.yml and release.yml are there, and GitHub's own parser of workflows
  (github_parser.mjs) accepts every workflow: what GitHub refuses, it names, and a workflow it
  refuses is checked no further, since GitHub would run none of it. What follows is the
  project's own;
- every action is one of those this project uses, pinned by a full 40-hex commit SHA with its
  version in a comment, and each action is pinned alike everywhere;
- each job runs on exactly its runner labels, its matrix expanded for a public and for a
  private repository, less what it excludes: ci.yml's windows job on the three Windows labels,
  windows-11-arm in a public repository only, and every other job on ubuntu-24.04. The one
  condition a matrix may hold is whether the repository is private; every job that checks out
  the repository runs in Debian 12's container (ci.yml's privileged), with git installed
  before the checkout, which is then marked a safe.directory;
- the steps whose failure is a workflow's verdict (VERDICTS) cannot be skipped, softened or
  emptied: each runs alone in its step, under its shells, with no if: and no
  continue-on-error on the step or its job, and no if: on a job its job needs, however
  indirectly; no env: of the workflow, the job, its container or the step sets a variable
  that makes a test program run fewer tests or none, and no step before it in its job names
  one (GITHUB_ENV would set it); run.cmd and the suite's PowerShell scripts run from the
  folder the suite is downloaded to. A fault that several of them share (their job's, or a
  step's before them) is one problem that names them all;
- a re-run can upload every artifact again (a name with github.run_attempt, or overwrite:
  true), and an uploaded path is one the job makes: in a preset's folder, a preset that it
  or a repository script it runs builds; in a job that checks nothing out, a folder that a
  step before names;
- the paths a job that checks out the repository names exist: relative paths among the words
  of its run: scripts (programs, and arguments whose first part is a top-level entry),
  working-directory, the paths of artifacts and caches and the files of hashFiles(), which
  must come after the checkout. A path under a folder that git ignores (build/, dist/) must be
  one the build makes: a preset's binaryDir, a folder CMake sets below CMAKE_BINARY_DIR, or
  anything inside such a folder that has none below it. Options given to a repository script
  must appear in it;
- a job that checks nothing out works on artifacts: each it downloads is uploaded by a job it
  needs, and a script it runs by a relative name is a file of the repository's;
- ci.yml runs on pull requests and on pushes to main, release.yml on tags vX.Y.Z alone, and
  a step before scripts/release compares the tag with project() in CMakeLists.txt: it is run
  here under the shell GitHub runs it with (sh -e in a container when the step names none),
  and must pass the project's version and fail others;
- the default permissions are read-only, and only a job that publishes with gh release,
  outside the container, may write contents.
"""

import itertools
import json
import os
import pathlib
import posixpath
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

try:
    import yaml
except ImportError:
    print("check_workflows: needs PyYAML (Debian's python3-yaml, which scripts/install-deps "
          "installs)", file=sys.stderr)
    sys.exit(2)

ALLOWED_ACTIONS = ("actions/checkout", "actions/upload-artifact", "actions/download-artifact",
                   "actions/cache", "actions/setup-node")
CONTAINER_IMAGE = "debian:12"
HOST_RUNNER = "ubuntu-24.04"
TAG_PATTERN = "v[0-9]+.[0-9]+.[0-9]+"
WINDOWS_RUNNERS = {"windows-2022", "windows-2025", "windows-11-arm"}
# GitHub offers it to public repositories only; in a private one its job fails or waits.
PUBLIC_ONLY_RUNNERS = {"windows-11-arm"}
# What each workflow must be: the labels each job runs on, exactly (any other job on the host
# runner alone), and its triggers.
EXPECTED = {
    "ci.yml": {"runners": {"linux": {HOST_RUNNER}, "windows": WINDOWS_RUNNERS},
               "events": {"push": {"branches": ["main"]}, "pull_request": None},
               "privileged": True},
    "release.yml": {"runners": {}, "events": {"push": {"tags": [TAG_PATTERN]}},
                    "privileged": False},
}
# The steps whose failure is a workflow's verdict: the job, the program the step runs, and the
# shells it may run under (None: the default). A new step of the Windows suite is one more row.
VERDICTS = {
    "ci.yml": [("linux", ".ci/run", {None, "bash", "sh"}), ("windows", "run.cmd", {"cmd"}),
               ("windows", "powershell/Test-Module.ps1", {"powershell"}),
               ("windows", "powershell/Test-Module.ps1", {"pwsh"}),
               ("windows", "powershell/Install-FromReadme.ps1", {"powershell"}),
               ("windows", "powershell/Install-FromReadme.ps1", {"pwsh"})],
}
# Variables that make a test program run some of its tests or none: GoogleTest takes each of
# its flags (filter, repeat, shards, a flag file) from GTEST_*, and a filter from Bazel's
# TESTBRIDGE_TEST_ONLY.
TEST_FILTER_VARIABLE = re.compile(r"\b(?:GTEST|TESTBRIDGE)_\w+")
# What GitHub runs a step's script with, by its shell:, and by default in a container or not.
SHELLS = {"bash": ["bash", "--noprofile", "--norc", "-eo", "pipefail"], "sh": ["sh", "-e"]}
DEFAULT_SHELL = {True: ["sh", "-e"], False: ["bash", "-e"]}
# The one condition a matrix may hold: a list for a private repository, another for a public.
PRIVATE_CONDITION = re.compile(r"^\$\{\{\s*fromJSON\(\s*github\.event\.repository\.private\s*&&"
                               r"\s*'([^']*)'\s*\|\|\s*'([^']*)'\s*\)\s*\}\}$", re.IGNORECASE)
GITHUB_PARSER = pathlib.Path(__file__).with_name("github_parser.mjs")

PINNED = re.compile(r"^([\w.-]+/[\w.-]+)(/[\w./-]+)?@([0-9a-f]{40})$")
USES_LINE = re.compile(r"""^\s*(?:-\s+)?uses:\s*['"]?([^'"\s#]+)['"]?\s*(?:#\s*(.*?))?\s*$""")
VERSION_COMMENT = re.compile(r"^v\d+(\.\d+){0,2}$")
EXPRESSION = re.compile(r"\$\{\{(.*?)\}\}", re.DOTALL)
HASH_FILES = re.compile(r"hashFiles\(([^)]*)\)")
MATRIX_REFERENCE = re.compile(r"^\$\{\{\s*matrix\.([\w-]+)\s*\}\}$")
PATH_WORD = re.compile(r"^[\w.][\w.*+@/-]*$")
PROJECT_VERSION = re.compile(r"^project\(chipsheet VERSION (\d+)\.(\d+)\.(\d+)", re.MULTILINE)
BINARY_SUBFOLDER = re.compile(r"set\(\s*\w+\s+\$\{CMAKE_BINARY_DIR\}/([\w./-]+)\s*\)")
OPERATORS = set(";&|()<>")
SHELL_KEYWORDS = {"if", "then", "else", "elif", "do", "while", "until", "!", "time", "exec",
                  "call"}
SCRIPT_SUFFIXES = (".sh", ".py", ".cmd", ".bat", ".ps1")


class Repository:
    """What the workflows may name: the files of ROOT, and the folders its build makes."""

    def __init__(self, root):
        self.root = root
        lines = (root / ".gitignore").read_text(encoding="utf-8").splitlines()
        self.ignored = {m.group(1) for m in map(re.compile(r"^/?([\w./-]+?)/$").match, lines)
                        if m}
        self.output_roots = {folder for folder in self.ignored if "/" not in folder}
        self.files = list(self._walk(root))
        self.basenames = {p.name for p in self.files}
        presets = json.loads((root / "CMakePresets.json").read_text(encoding="utf-8"))
        self.preset_dirs = {p["binaryDir"].replace("${sourceDir}/", ""): p["name"]
                            for p in presets.get("configurePresets", []) if "binaryDir" in p}
        binary_dirs = set(self.preset_dirs)
        subfolders = set()
        for path in self.files:
            if path.name == "CMakeLists.txt":
                subfolders.update(BINARY_SUBFOLDER.findall(path.read_text(encoding="utf-8")))
        self.outputs = binary_dirs | {f"{b}/{s}" for b in binary_dirs for s in subfolders}

    # The folders on disk rather than git's index: a new file counts before it is added, and
    # the built ones, which git ignores, are judged by the rules above instead.
    def _walk(self, folder):
        for entry in sorted(folder.iterdir()):
            relative = entry.relative_to(self.root).as_posix()
            if relative == ".git" or relative in self.ignored:
                continue
            if entry.is_dir() and not entry.is_symlink():
                yield from self._walk(entry)
            else:
                yield entry

    def is_repository_word(self, word):
        """Whether a word of a script names something of the repository or its build."""
        first = word.split("/", 1)[0]
        return "/" in word and (first in self.output_roots or (self.root / first).exists())

    def path_problem(self, path):
        """What is wrong with a path relative to the top of the repository, or None."""
        name = path.rstrip("/")
        if name.split("/", 1)[0] in self.output_roots:
            known = self.outputs | self.output_roots
            if name in known:
                return None
            # What the build writes inside a folder it makes cannot be known here, but a
            # folder with others of the build below it is no place for anything else.
            ancestors = [k for k in known if name.startswith(k + "/")]
            deepest = max(ancestors, key=len, default=None)
            if deepest and not any(k.startswith(deepest + "/") for k in known):
                return None
            return f"{path}: not in the repository, nor a folder the build makes"
        if any(c in name for c in "*?["):
            found = any(self.root.glob(name))
        else:
            found = (self.root / name).exists()
        return None if found else f"{path}: no such file or folder in the repository"

    def built_presets(self, scripts):
        """The presets that scripts build, following the repository's scripts they run."""
        presets, seen = set(), set()
        while scripts:
            script = scripts.pop()
            presets.update(re.findall(r"--preset[= ]+([\w-]+)", script))
            for command in shell_commands(script):
                program = command[1] if command[0] in ("bash", "sh") and command[1:] else command[0]
                if ("/" in program and not program.startswith(("/", "~", "$")) and
                        program not in seen and (self.root / program).is_file()):
                    seen.add(program)
                    scripts.append((self.root / program).read_text(encoding="utf-8",
                                                                   errors="replace"))
        return presets


def shell_commands(script):
    """The simple commands of a run: script, each a list of words; expressions are EXPR."""
    text = EXPRESSION.sub("EXPR", script).replace("\\\n", " ")
    for line in text.splitlines():
        lexer = shlex.shlex(line, posix=True, punctuation_chars="".join(OPERATORS))
        lexer.whitespace_split = True
        try:
            words = list(lexer)
        except ValueError:
            words = line.split()
        command = []
        for word in words:
            if word.startswith("#") and not command:
                break
            if set(word) <= OPERATORS:
                if command:
                    yield command
                command = []
            elif command or not (word in SHELL_KEYWORDS or re.match(r"^\w+=", word)):
                command.append(word)
        if command:
            yield command


def run_of(step):
    """A step's script as GitHub reads it: YAML's true is the text true."""
    run = step.get("run")
    if isinstance(run, bool):
        return str(run).lower()
    return "" if run is None else str(run)


def is_checkout(step):
    return str(step.get("uses", "")).startswith("actions/checkout@")


def action_of(step):
    return str(step.get("uses", "")).split("@", 1)[0]


def folder_of(path):
    return posixpath.normpath(str(path or ".").replace("\\", "/"))


def setting(workflow, job, step, key):
    """A run step's shell or working-directory: its own, else its job's or workflow's default."""
    for holder in (step, (job.get("defaults") or {}).get("run") or {},
                   (workflow.data.get("defaults") or {}).get("run") or {}):
        if key in holder:
            return holder[key]
    return None


def matrix_value(value, private):
    """A matrix, or one of its entries, in a public or a private repository."""
    if not (isinstance(value, str) and "${{" in value):
        return value
    condition = PRIVATE_CONDITION.match(value.strip())
    if not condition:
        raise ValueError("the one condition it may hold is fromJSON(github.event.repository."
                         "private && 'LIST' || 'LIST')")
    return json.loads(condition.group(1 if private else 2))


def job_labels(job, private):
    """The runner labels of a job in a public or a private repository: its matrix expanded
    there, less what it excludes, and a matrix reference replaced by its values."""
    matrix = matrix_value((job.get("strategy") or {}).get("matrix") or {}, private)
    matrix = {k: matrix_value(v, private) for k, v in dict(matrix).items()}
    axes = {k: v if isinstance(v, list) else [v] for k, v in matrix.items()
            if k not in ("include", "exclude")}
    combinations = [dict(zip(axes, values)) for values in itertools.product(*axes.values())]
    excluded = matrix.get("exclude") or []
    combinations = [c for c in combinations
                    if not any(all(c.get(k) == v for k, v in e.items()) for e in excluded)]
    combinations += matrix.get("include") or []
    runs_on = job.get("runs-on")
    labels = []
    for label in runs_on if isinstance(runs_on, list) else [runs_on]:
        reference = MATRIX_REFERENCE.match(str(label))
        if reference:
            labels += [str(c[reference.group(1)]) for c in combinations if reference.group(1) in c]
        else:
            labels.append(str(label))
    return labels


class Workflow:
    def __init__(self, name, text, data):
        self.name, self.text, self.data = name, text, data
        self.jobs = data.get("jobs") or {}
        self.problems = []

    def problem(self, where, what):
        self.problems.append(f"{self.name}: {where + ': ' if where else ''}{what}")

    def steps(self, job_id):
        return [s for s in self.jobs[job_id].get("steps") or [] if isinstance(s, dict)]

    @staticmethod
    def step_place(job_id, index, step):
        name = step.get("name") or step.get("uses") or run_of(step).split("\n")[0]
        return f'job {job_id}, step {index + 1} "{name}"'

    def needed(self, job_id, seen=None):
        """The jobs a job needs, directly or through others."""
        seen = set() if seen is None else seen
        needs = self.jobs.get(job_id, {}).get("needs") or []
        for other in [needs] if isinstance(needs, str) else needs:
            if other not in seen:
                seen.add(other)
                self.needed(other, seen)
        return seen


def check_pins(workflows):
    pins = {}
    for workflow in workflows:
        comments = {}
        for line in workflow.text.splitlines():
            match = USES_LINE.match(line)
            if match:
                comments.setdefault(match.group(1), []).append(match.group(2))
        for job_id in workflow.jobs:
            for index, step in enumerate(workflow.steps(job_id)):
                uses = step.get("uses")
                if uses is None:
                    continue
                where = workflow.step_place(job_id, index, step)
                pinned = PINNED.match(str(uses))
                if not pinned:
                    workflow.problem(where, f"{uses} is not pinned to a full 40-hex commit SHA")
                    continue
                action = pinned.group(1) + (pinned.group(2) or "")
                if action not in ALLOWED_ACTIONS:
                    workflow.problem(where, f"{action} is none of the actions this project "
                                     f"uses ({', '.join(ALLOWED_ACTIONS)})")
                    continue
                versions = [c for c in comments.get(uses, []) if c and VERSION_COMMENT.match(c)]
                if not versions:
                    workflow.problem(where, f"{uses} has no version comment (# vX.Y.Z)")
                    continue
                pin = (pinned.group(3), versions[0])
                first = pins.setdefault(action, (pin, workflow.name))
                if first[0] != pin:
                    workflow.problem(where, f"{action} pinned to {pin[0]} ({pin[1]}), but to "
                                     f"{first[0][0]} ({first[0][1]}) in {first[1]}")


def check_runners(workflow, expected):
    for job_id in expected["runners"]:
        if job_id not in workflow.jobs:
            workflow.problem("", f"no job {job_id}")
    for job_id, job in workflow.jobs.items():
        wanted = expected["runners"].get(job_id, {HOST_RUNNER})
        for private in (False, True):
            where = f"job {job_id}" + (", in a private repository" if private else "")
            try:
                labels = set(job_labels(job, private))
            except (ValueError, TypeError, AttributeError) as error:
                workflow.problem(where, f"its matrix cannot be read: {error}")
                break
            want = wanted - PUBLIC_ONLY_RUNNERS if private else wanted
            if labels != want:
                wrong = ", ".join(sorted(labels - want)) or "none"
                missing = ", ".join(sorted(want - labels)) or "none"
                workflow.problem(where, f"runs on labels it should not ({wrong}) and not on "
                                 f"ones it should ({missing}); expected exactly "
                                 f"{', '.join(sorted(want))}")
                break
        steps = workflow.steps(job_id)
        if not any(is_checkout(s) for s in steps):
            continue
        container = job.get("container") or {}
        image = container if isinstance(container, str) else container.get("image")
        if image != CONTAINER_IMAGE:
            workflow.problem(f"job {job_id}", f"checks out the repository, so runs in "
                             f"{CONTAINER_IMAGE}'s container, not in {image or 'none'}")
            continue
        options = "" if isinstance(container, str) else str(container.get("options", ""))
        if expected["privileged"] and "--privileged" not in options.split():
            workflow.problem(f"job {job_id}", "its container is not --privileged, so the tests "
                             "that mount a fake topology or a small disk skip")
        checkout = next(i for i, s in enumerate(steps) if is_checkout(s))
        if not any(re.search(r"apt-get install\b.*\bgit\b", run_of(s))
                   for s in steps[:checkout]):
            workflow.problem(f"job {job_id}", f"{CONTAINER_IMAGE} has no git: install it "
                             "before actions/checkout, which otherwise leaves no repository")
        if not any("safe.directory" in run_of(s) for s in steps[checkout:]):
            workflow.problem(f"job {job_id}", "the checkout belongs to another user than the "
                             "container's: add it to git's safe.directory after checking out")


def check_verdicts(workflow):
    """A step whose failure is a workflow's verdict runs, alone, under its shell, and fails its
    job and so the run; nothing skips it or makes it run fewer tests; in a job that checks
    nothing out, it runs where an artifact was put."""
    verdicts = VERDICTS.get(workflow.name, [])
    # What is wrong with several verdict steps at one place (their job, a step before them) is
    # one problem that names them all: {program} in a message stands for their names.
    said = {}

    def say(place, message):
        said.setdefault((place, message), []).append(program)

    for name in test_filters(workflow.data) if verdicts else ():
        workflow.problem("", f"env: {name} can make the tests of every job run fewer or none")
    for job_id, program, shells in verdicts:
        job = workflow.jobs.get(job_id)
        if job is None:
            continue
        steps = workflow.steps(job_id)
        runs = re.compile(rf"(^|[\s/\\]){re.escape(program)}(\s|$)")
        found = [i for i, s in enumerate(steps) if runs.search(run_of(s))]
        if not found:
            say(f"job {job_id}", f"no step runs {{program}}")
            continue
        # A program run under several shells has a row for each: this row's step is the one
        # under its shells.
        index = next((i for i in found if setting(workflow, job, steps[i], "shell") in shells),
                     found[0])
        step = steps[index]
        where = workflow.step_place(job_id, index, step)
        lines = [line.strip() for line in run_of(step).splitlines() if line.strip()]
        if len(lines) != 1 or lines[0].split()[0] != program or set(lines[0]) & OPERATORS:
            say(where, f"runs more than {{program}}, which can hide its failure: "
                             "run it alone")
        for place, holder in ((f"job {job_id}", job), (where, step)):
            if "if" in holder:
                condition = json.dumps(holder["if"]).strip('"')
                say(place, f"if: {condition} can skip {{program}}, whose failure "
                                 "must fail the run")
            if holder.get("continue-on-error", False) is not False:
                say(place, f"continue-on-error lets {{program}} fail and the run "
                                 "pass")
        # A job skipped skips every job that needs it, however indirectly.
        for other in sorted(workflow.needed(job_id)):
            needed = workflow.jobs.get(other) or {}
            if "if" in needed:
                condition = json.dumps(needed["if"]).strip('"')
                say(f"job {job_id}", f"needs job {other}, whose if: {condition} "
                                 f"can skip it, and so {{program}}")
        for place, holder in ((f"job {job_id}", job),
                              (f"job {job_id}, its container", job.get("container")),
                              (where, step)):
            for name in test_filters(holder):
                say(place, f"env: {name} can make {{program}} run fewer tests or "
                                 "none")
        for before, other in enumerate(steps[:index]):
            if named := TEST_FILTER_VARIABLE.search(run_of(other)):
                say(workflow.step_place(job_id, before, other), f"names "
                                 f"{named.group()}, which can make {{program}} run fewer tests "
                                 "or none")
        shell = setting(workflow, job, step, "shell")
        if shell not in shells:
            say(where, f"runs {{program}} under {shell or 'the default shell'}, not "
                             f"{' or '.join(sorted(s for s in shells if s))}")
        if not any(is_checkout(s) for s in steps):
            folder = folder_of(setting(workflow, job, step, "working-directory"))
            put = [folder_of((s.get("with") or {}).get("path")) for s in steps[:index]
                   if action_of(s) == "actions/download-artifact"]
            if folder not in put:
                say(where, f"runs {{program}} in {folder}, but the artifacts are "
                                 f"put in {', '.join(put) or 'no folder'}")
    for (place, message), programs in said.items():
        names = list(dict.fromkeys(programs))
        joined = names[0] if len(names) == 1 else f"{', '.join(names[:-1])} and {names[-1]}"
        workflow.problem(place, message.replace("{program}", joined))


def test_filters(holder):
    """The variables of a workflow's, job's, container's or step's env: that filter tests."""
    env = holder.get("env") if isinstance(holder, dict) else None
    return [name for name in env if TEST_FILTER_VARIABLE.fullmatch(str(name))] if isinstance(
        env, dict) else []


def check_triggers(workflow, expected):
    # YAML 1.1 reads the key on as true.
    events = workflow.data.get("on", workflow.data.get(True))
    if isinstance(events, (str, list)):
        events = {e: None for e in ([events] if isinstance(events, str) else events)}
    if events != expected["events"]:
        workflow.problem("", f"triggered by {events}; expected {expected['events']}")


def check_version_step(repository, workflow):
    """The tag check is run on the project's version and on others: a check that passes them
    all, or fails them all, is no check."""
    found = None
    for job_id in workflow.jobs:
        steps = workflow.steps(job_id)
        release = next((i for i, s in enumerate(steps)
                        if re.search(r"(^|\s)scripts/release\b", run_of(s))), None)
        check = next((i for i, s in enumerate(steps) if "CMakeLists.txt" in run_of(s)),
                     None)
        if release is not None and check is not None and check < release:
            found = (job_id, check, steps[check])
    if found is None:
        workflow.problem("", "no step checks the tag against project() in CMakeLists.txt "
                         "before scripts/release")
        return
    job_id, index, step = found
    where = workflow.step_place(job_id, index, step)
    job = workflow.jobs[job_id]
    shell = setting(workflow, job, step, "shell")
    command = SHELLS.get(shell) if shell else DEFAULT_SHELL[bool(job.get("container"))]
    if command is None:
        workflow.problem(where, f"the tag check runs under {shell}, which this check cannot run")
        return
    cmake = (repository.root / "CMakeLists.txt").read_text(encoding="utf-8")
    major, minor, patch = PROJECT_VERSION.search(cmake).groups()
    version = f"{major}.{minor}.{patch}"
    cases = [(f"v{version}", True), (f"v{major}.{minor}.{int(patch) + 1}", False),
             (f"v{int(major) + 1}.{minor}.{patch}", False), (version, False),
             (f"v{version}.0", False)]
    with tempfile.TemporaryDirectory() as scratch:
        shutil.copy(repository.root / "CMakeLists.txt", scratch)
        script_file = pathlib.Path(scratch, "step.sh")
        for tag, should_pass in cases:
            script_file.write_text(re.sub(r"\$\{\{\s*github\.ref_name\s*\}\}", tag,
                                          run_of(step)), encoding="utf-8")
            environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C",
                           "GITHUB_REF_NAME": tag, "GITHUB_REF": f"refs/tags/{tag}",
                           "GITHUB_REF_TYPE": "tag"}
            run = subprocess.run(command + [str(script_file)], cwd=scratch, env=environment,
                                 capture_output=True, text=True, timeout=60)
            if (run.returncode == 0) != should_pass:
                outcome = "fails" if should_pass else "passes"
                workflow.problem(where, f"the tag check {outcome} tag {tag}, and "
                                 f"CMakeLists.txt says version {version}")
                return


def check_run_paths(repository, workflow, job_id, index, step, in_repository):
    where = workflow.step_place(job_id, index, step)
    for command in shell_commands(run_of(step)):
        program, arguments = command[0], command[1:]
        if program in ("bash", "sh", "python3") and arguments and "/" in arguments[0]:
            program, arguments = arguments[0], arguments[1:]
        if "$" in program or "EXPR" in program:
            continue
        script = None
        if "/" in program or program.endswith(SCRIPT_SUFFIXES):
            if not in_repository:
                if pathlib.PurePosixPath(program).name not in repository.basenames:
                    workflow.problem(where, f"{program}: the repository, where the artifacts' "
                                     "scripts come from, has no script of that name")
                continue
            problem = repository.path_problem(program)
            if problem:
                workflow.problem(where, problem)
                continue
            script = repository.root / program
        if not in_repository:
            continue
        for word in arguments:
            if (PATH_WORD.match(word) and repository.is_repository_word(word)
                    and (problem := repository.path_problem(word))):
                workflow.problem(where, problem)
        if script is not None and script.is_file():
            text = script.read_text(encoding="utf-8", errors="replace")
            for option in (w.split("=", 1)[0] for w in arguments if w.startswith("--")):
                if option not in text:
                    workflow.problem(where, f"{program} has no option {option}")


def check_paths(repository, workflow):
    uploads = {}
    for job_id in workflow.jobs:
        for step in workflow.steps(job_id):
            if action_of(step) == "actions/upload-artifact":
                uploads.setdefault(job_id, set()).add(str((step.get("with") or {}).get("name")))
    for job_id in workflow.jobs:
        steps = workflow.steps(job_id)
        checkout = next((i for i, s in enumerate(steps) if is_checkout(s)), None)
        in_repository = checkout is not None
        for index, step in enumerate(steps):
            where = workflow.step_place(job_id, index, step)
            check_run_paths(repository, workflow, job_id, index, step, in_repository)
            inputs = step.get("with") or {}
            for expression in EXPRESSION.findall(yaml.safe_dump(step)):
                for arguments in HASH_FILES.findall(expression):
                    if checkout is None or index < checkout:
                        workflow.problem(where, "hashFiles() before the checkout hashes "
                                         "nothing")
                        continue
                    for pattern in re.findall(r"'([^']*)'", arguments):
                        if problem := repository.path_problem(pattern):
                            workflow.problem(where, problem)
            if action_of(step) == "actions/download-artifact" and "name" in inputs:
                name = str(inputs["name"])
                if "${{" not in name and not any(name in uploads.get(j, ())
                                                 for j in workflow.needed(job_id)):
                    workflow.problem(where, f"artifact {name} is uploaded by no job it needs")
            if action_of(step) == "actions/upload-artifact":
                check_upload(repository, workflow, job_id, index, step)
            if not in_repository:
                continue
            paths = [step.get("working-directory")]
            if action_of(step) in ("actions/upload-artifact", "actions/cache"):
                paths += str(inputs.get("path", "")).splitlines()
            for path in paths:
                path = str(path or "").strip().lstrip("!")
                if path and not path.startswith(("/", "~", "$")) and "${{" not in path:
                    if problem := repository.path_problem(path):
                        workflow.problem(where, problem)


def check_upload(repository, workflow, job_id, index, step):
    """A re-run must be able to upload again, and only what the job makes."""
    where = workflow.step_place(job_id, index, step)
    inputs = step.get("with") or {}
    name = str(inputs.get("name", "artifact"))
    if str(inputs.get("overwrite")).lower() != "true" and "github.run_attempt" not in name:
        workflow.problem(where, f"artifact {name}: a re-run may refuse a name that exists; "
                         "put github.run_attempt in it, or set overwrite: true")
    steps = workflow.steps(job_id)
    scripts = [run_of(s) for s in steps[:index]]
    built = repository.built_presets(list(scripts))
    named = {folder_of(w) for script in scripts for c in shell_commands(script) for w in c[1:]}
    for path in str(inputs.get("path", "")).splitlines():
        path = path.strip().lstrip("!")
        if not path or path.startswith(("/", "~", "$")) or "${{" in path:
            continue
        if not any(is_checkout(s) for s in steps):
            if folder_of(path) not in named:
                workflow.problem(where, f"{path}: no step before it names this folder, so "
                                 "nothing makes it")
            continue
        folder = next((d for d in repository.preset_dirs
                       if folder_of(path) == d or path.startswith(d + "/")), None)
        if folder and repository.preset_dirs[folder] not in built:
            workflow.problem(where, f"{path}: the folder of preset "
                             f"{repository.preset_dirs[folder]}, which no step before builds")


def check_permissions(workflow):
    top = workflow.data.get("permissions")
    if top is None or top == "write-all" or (
            isinstance(top, dict) and "write" in map(str, top.values())):
        workflow.problem("", "the default permissions must be read-only "
                         "(permissions: contents: read)")
    for job_id, job in workflow.jobs.items():
        steps = workflow.steps(job_id)
        publishes = any(re.search(r"\bgh release\b", run_of(s)) for s in steps)
        permissions = job.get("permissions") or {}
        writes = permissions == "write-all" or (
            isinstance(permissions, dict) and "write" in map(str, permissions.values()))
        if writes and not publishes:
            workflow.problem(f"job {job_id}", "grants write permissions but publishes nothing")
        if publishes and not (isinstance(permissions, dict)
                              and permissions.get("contents") == "write"):
            workflow.problem(f"job {job_id}", "runs gh release without contents: write")
        if publishes and job.get("container"):
            workflow.problem(f"job {job_id}", f"runs gh, which {CONTAINER_IMAGE} lacks, in "
                             "its container")


def github_refusals(paths):
    """What GitHub's own parser refuses, by workflow: the lines it prints."""
    node = shutil.which("node")
    if node is None:
        raise RuntimeError("needs Node 20 or later, which scripts/install-deps asks for")
    run = subprocess.run([node, str(GITHUB_PARSER), *map(str, paths)], capture_output=True,
                         text=True, timeout=300)
    if run.returncode not in (0, 1) or (run.returncode == 1) != bool(run.stdout.strip()):
        raise RuntimeError(f"GitHub's parser did not run (status {run.returncode}): "
                           f"{run.stderr.strip()}")
    refusals = {}
    for line in run.stdout.splitlines():
        refusals.setdefault(line.split(": ", 1)[0], []).append(line)
    return refusals


def main(arguments):
    if len(arguments) not in (1, 3) or (len(arguments) == 3 and arguments[1] != "--workflows"):
        print("usage: check_workflows.py ROOT [--workflows DIR]", file=sys.stderr)
        return 2
    root = pathlib.Path(arguments[0]).resolve()
    folder = pathlib.Path(arguments[2]) if len(arguments) == 3 else root / ".github/workflows"
    repository = Repository(root)
    names = sorted({p.name for p in folder.glob("*.y*ml")} | set(EXPECTED))
    problems = [f"{name}: no such workflow" for name in names if not (folder / name).is_file()]
    names = [name for name in names if (folder / name).is_file()]
    try:
        refusals = github_refusals([folder / name for name in names])
    except (RuntimeError, OSError, subprocess.TimeoutExpired) as error:
        print(f"check_workflows: {error}", file=sys.stderr)
        return 2
    workflows = []
    for name in names:
        problems += refusals.get(name, [])
        if name not in refusals:
            text = (folder / name).read_text(encoding="utf-8")
            workflows.append(Workflow(name, text, yaml.safe_load(text)))
    check_pins(workflows)
    for workflow in workflows:
        expected = EXPECTED.get(workflow.name)
        if expected:
            check_runners(workflow, expected)
            check_triggers(workflow, expected)
        check_verdicts(workflow)
        if workflow.name == "release.yml":
            check_version_step(repository, workflow)
        check_paths(repository, workflow)
        check_permissions(workflow)
        problems += workflow.problems
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
