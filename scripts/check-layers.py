#!/usr/bin/env python3
"""Checks that every #include of the project points down the layers.

Dependencies point one way: app -> player, install, diagnostics, chrome ->
project, images, flash, payload, util, platform. The lower libraries and the
SWF engine know no Qt; nothing includes the projector-tool sources except their
own tests. A violation is printed as FILE:LINE: what it includes and why that is
not allowed; the exit status is 1 when there is any.

Usage: check-layers.py [--root DIR]   (default: the repository this script is in)
"""

import argparse
import os
import re
import sys

LOWER = {"util", "platform", "payload", "images", "flash", "project"}
GUI = {"resources", "chrome", "player", "install", "diagnostics", "app"}

# Folder -> the project folders its files may include (besides its own).
ALLOWED = {
    "util": set(),
    "platform": {"util"},
    "payload": {"util"},
    "images": {"util"},
    "flash": {"images", "util"},
    "project": {"payload", "images", "util"},
    "resources": set(),
    "chrome": {"resources", "project", "payload", "images", "util", "platform"},
    "player": {"chrome", "resources", "project", "payload", "images", "flash", "util",
               "platform", "plugins"},
    "install": {"chrome", "resources", "project", "payload", "images", "flash", "util",
                "platform"},
    "diagnostics": {"chrome", "resources", "project", "payload", "images", "util",
                    "platform"},
    "app": GUI | LOWER | {"plugins"},
    "plugins": set(),
    "builders": set(),
    # The portable projector's launcher: C with the C library and zlib only.
    "launcher": set(),
    "tools": LOWER | {"launcher"},
    "bench": LOWER | {"builders"},
    "fuzz": LOWER | {"builders", "launcher"},
    "demo": {"builders"},
    "tests": LOWER | GUI | {"plugins", "builders", "launcher"},
}

# Folders whose files may not include Qt at all.
QT_FREE = LOWER | {"builders", "plugins", "tools", "fuzz", "demo", "launcher"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^(Q[A-Za-z0-9_]*|Qt[A-Za-z]*/.*)$")
SOURCE_ENDINGS = (".h", ".hpp", ".c", ".cc", ".cpp", ".cxx", ".in")
SKIPPED_TOP = {".git", ".ci", "scripts", "resources_data"}


def top_folder(path):
    return path.split("/", 1)[0] if "/" in path else ""


def included_folder(include, quote, including_dir, root, all_folders):
    """The project folder an include names, or None for a system header."""
    if quote == '"':
        local = os.path.normpath(os.path.join(including_dir, include))
        if os.path.exists(os.path.join(root, local)):
            return top_folder(local) or None
    first = include.split("/", 1)[0]
    if "/" in include and first in all_folders:
        return first
    return None


def allowed_for(rel_path):
    folder = top_folder(rel_path)
    allowed = {folder} | ALLOWED.get(folder, set())
    # The tests of projector-tool test its own helpers.
    if rel_path.startswith("tests/tools/"):
        allowed |= {"tools"}
    if folder == "tests":
        allowed |= {"tests"}
    return allowed


def check(root):
    all_folders = {d for d in os.listdir(root) if os.path.isdir(os.path.join(root, d))}
    problems = []
    for folder in sorted(all_folders - SKIPPED_TOP):
        if folder.startswith(".") or folder.startswith("build") or folder not in ALLOWED:
            continue
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.join(base, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                problems += check_file(root, rel, all_folders)
    return problems


def check_file(root, rel, all_folders):
    problems = []
    folder = top_folder(rel)
    allowed = allowed_for(rel)
    including_dir = os.path.dirname(rel)
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quote, include = match.group(1), match.group(2)
            if quote == "<" and folder in QT_FREE and QT_HEADER.match(include):
                problems.append(f"{rel}:{number}: includes Qt header <{include}>, "
                                f"but {folder}/ must not use Qt")
                continue
            target = included_folder(include, quote, including_dir, root, all_folders)
            if target and target in ALLOWED and target not in allowed:
                problems.append(f"{rel}:{number}: includes \"{include}\" from {target}/, "
                                f"which {folder}/ may not depend on")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = parser.parse_args()
    problems = check(os.path.abspath(args.root))
    for problem in problems:
        print(problem)
    if problems:
        print(f"check-layers: {len(problems)} include(s) across the layers", file=sys.stderr)
        return 1
    print("check-layers: every include points down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
