"""The files of a source tree that a commit of it would hold: those git tracks, or would track
(untracked and not ignored). What a build or a release leaves in the tree, which git ignores,
is none of them.

Read by scripts/check-links and scripts/check-source-names.
"""

import os
import subprocess


class ListingError(Exception):
    """git could not list the files of a work tree."""


def listed_files(tree):
    """The files git lists in tree, as paths relative to it with '/' between their parts, or None
    when tree is no git work tree. Raises ListingError when git cannot list them."""
    if not os.path.exists(os.path.join(tree, ".git")):
        return None
    try:
        listed = subprocess.run(
            ["git", "-C", tree, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
            capture_output=True, check=False)
    except OSError as error:
        raise ListingError(f"git ls-files in {tree}: {error}") from error
    if listed.returncode != 0:
        said = listed.stderr.decode("utf-8", "replace").strip()
        raise ListingError(f"git ls-files in {tree}: exit status {listed.returncode}: {said}")
    return {name for name in listed.stdout.decode("utf-8").split("\0") if name}


def folders_of(files):
    """Every folder that holds one of the files, at any depth."""
    folders = set()
    for name in files:
        parts = name.split("/")[:-1]
        folders.update("/".join(parts[:end]) for end in range(1, len(parts) + 1))
    return folders
