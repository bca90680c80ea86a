#!/usr/bin/env python3
"""The layering check finds includes across the layers and names file and line."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                       "check-layers.py")


def make_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)


def run_checker(files):
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, files)
        done = subprocess.run([sys.executable, CHECKER, "--root", root],
                              capture_output=True, text=True, check=False)
        return done.returncode, done.stdout


CLEAN_TREE = {
    "util/path_text.h": "#pragma once\n#include <string>\n",
    "project/settings.h": '#include "util/path_text.h"\n#include "payload/archive.h"\n',
    "payload/archive.h": '#include "util/path_text.h"\n',
    "player/dialog.h": '#include <QDialog>\n#include "project/settings.h"\n#include "flash/movie.h"\n',
    "flash/movie.h": '#include "images/picture.h"\n#include "local.h"\n',
    "flash/local.h": "#pragma once\n",
    "images/picture.h": "#pragma once\n",
    "tests/tools/report_test.cpp": '#include "tools/report.h"\n',
    "tools/report.h": '#include "project/settings.h"\n',
}


class CheckLayers(unittest.TestCase):
    def test_a_tree_that_points_down_passes(self):
        code, out = run_checker(CLEAN_TREE)
        self.assertEqual(code, 0, out)

    def test_each_crossing_is_named_with_file_and_line(self):
        cases = [
            ("Qt inside the engine", "flash/movie.h",
             '#include "images/picture.h"\n#include <QWidget>\n', "flash/movie.h:2:", "Qt"),
            ("player header in the project model", "project/settings.h",
             '#include "util/path_text.h"\n\n#include "player/dialog.h"\n',
             "project/settings.h:3:", "player/"),
            ("relative path up and over", "util/path_text.h",
             '#pragma once\n#include "../payload/archive.h"\n', "util/path_text.h:2:", "payload/"),
            ("a library including the tool", "project/settings.h",
             '#include "tools/report.h"\n', "project/settings.h:1:", "tools/"),
            ("a test outside tests/tools including the tool", "tests/project/x_test.cpp",
             '#include "tools/report.h"\n', "tests/project/x_test.cpp:1:", "tools/"),
        ]
        for name, rel, text, where, what in cases:
            with self.subTest(name):
                code, out = run_checker({**CLEAN_TREE, rel: text})
                self.assertEqual(code, 1, out)
                line = next((l for l in out.splitlines() if l.startswith(where)), None)
                self.assertIsNotNone(line, out)
                self.assertIn(what, line)


if __name__ == "__main__":
    unittest.main()
