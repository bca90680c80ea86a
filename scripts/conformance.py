#!/usr/bin/env python3
"""Runs the trace tests of the SWF conformance corpus with `projector-tool run` and
prints the pass rate per feature group and overall. A test whose folder holds an
input.json gets it with --input (mouse and key events replayed frame by frame).

With --images it runs the image tests instead: each picture is rendered with
`projector-tool render` at its trigger frame and compared with the expected one,
allowing the test's tolerance per colour channel and its number of outliers. Tests
that need scripted mouse or keyboard input are left out (render gives no input).

The corpus lives next to the repository (../shared/swf-conformance) and is not part
of it; when it is absent the run is skipped with a message and exit code 0. The pass
rate is a figure to read, not a verdict: the exit code is 0 unless, with --images,
the tool crashed or timed out on some test (then 1).

With --sanitizer the tool is a sanitizer build: every movie of the corpus runs for
its frames and then renders its last frame, and the exit code is 1 when any of
those runs made a sanitizer report (the movies are named). The pass rate is printed
as well but never fails the run.

    scripts/conformance.py [--images [--pictures DIR]] [--tool PATH] [--corpus DIR]
                           [--timeout SECONDS] [--jobs N] [--failures FILE]
                           [--filter TEXT] [--sanitizer]
"""
import argparse
import concurrent.futures
import csv
import math
import os
import re
import subprocess
import sys
import tempfile
import tomllib
from dataclasses import dataclass, field

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_CORPUS = os.path.join(REPO, "..", "shared", "swf-conformance")
SKIP_MESSAGE = "conformance corpus not found"
FSCOMMAND_PREFIX = "fscommand: "
# Lines by which AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer
# announce a finding on standard error.
SANITIZER_MARKERS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", ": runtime error: ")


@dataclass
class Approximations:
    epsilon: float = 0.0
    max_relative: float = 0.0
    bare_numbers: bool = False
    number_patterns: list = field(default_factory=list)


@dataclass
class Case:
    name: str
    feature: str
    folder: str
    swf: str
    expected: str  # None for a movie checked only by its pictures
    frames: int
    approximations: Approximations = None


@dataclass
class Picture:
    expected: str
    frame: int
    tolerance: int
    max_outliers: int


@dataclass
class ImageCase:
    name: str
    feature: str
    folder: str
    swf: str
    pictures: list
    quality: str = "high"
    size: str = ""


@dataclass
class Outcome:
    case: object
    passed: bool
    reason: str = ""
    sanitizer_report: str = ""  # the first line of a sanitizer's report, if one was made
    broken: bool = False  # the tool crashed or timed out


def read_manifest(corpus):
    with open(os.path.join(corpus, "MANIFEST.tsv"), newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f, delimiter="\t"))


def swfdec_frames(fps):
    # Frame 1, then ceil(10000 / fps) milliseconds of further frames.
    period = 1000.0 / fps
    return 1 + int(math.ceil(10000.0 / fps) // period)


def ruffle_settings(folder):
    """(frames or None, output file name or None, Approximations or None) from test.toml."""
    path = os.path.join(folder, "test.toml")
    if not os.path.exists(path):
        return None, None, None
    with open(path, "rb") as f:
        text = f.read().decode("utf-8", errors="replace")
    try:
        toml = tomllib.loads(text)
    except tomllib.TOMLDecodeError:
        toml = simple_toml(text)
    frames = toml.get("num_frames", toml.get("num_ticks"))
    approx = None
    if "approximations" in toml:
        a = toml["approximations"]
        approx = Approximations(float(a.get("epsilon", 0.0)), float(a.get("max_relative", 0.0)),
                                bool(a.get("bare_numbers", False)), list(a.get("number_patterns", [])))
    return frames, toml.get("output_path"), approx


def simple_toml(text):
    """The plain "key = value" lines of a test.toml that tomllib refuses (some use
    multi-line inline tables), grouped by [section]; values that do not parse alone
    are left out."""
    result = {}
    current = result
    for line in text.splitlines():
        line = line.strip()
        header = re.fullmatch(r"\[([A-Za-z0-9_.]+)\]", line)
        if header:
            current = result.setdefault(header.group(1), {})
            continue
        pair = re.fullmatch(r"([A-Za-z0-9_]+)\s*=\s*(.+)", line)
        if not pair:
            continue
        try:
            current[pair.group(1)] = tomllib.loads("v = " + pair.group(2))["v"]
        except tomllib.TOMLDecodeError:
            pass
    return result


def load_cases(corpus, every_movie=False):
    """The trace tests; with every_movie also the movies without an expected trace."""
    cases = []
    for row in read_manifest(corpus):
        traced = row.get("has_trace") == "1" and bool(row.get("trace_file"))
        if not traced and not every_movie:
            continue
        folder = os.path.join(corpus, row["local_dir"])
        frames = int(row["frames_to_run"]) if row.get("frames_to_run", "").isdigit() else None
        approx = None
        expected = row["trace_file"]
        if row["name"].startswith("ruffle/"):
            toml_frames, output_path, approx = ruffle_settings(folder)
            frames = frames if frames is not None else toml_frames
            expected = output_path or expected
        elif frames is None:
            frames = swfdec_frames(float(row.get("fps") or 12) or 12)
        cases.append(Case(row["name"], row.get("feature") or "other", folder,
                          os.path.join(folder, row["swf_file"]),
                          os.path.join(folder, expected) if traced else None,
                          frames if frames is not None else 1, approx))
    return cases


def note_value(notes, key):
    for item in notes.split(";"):
        if item.startswith(key + "="):
            return item[len(key) + 1:]
    return None


def load_image_cases(corpus):
    cases = []
    for row in read_manifest(corpus):
        if row.get("has_image") != "1" or not row.get("image_files"):
            continue
        notes = row.get("notes", "")
        if "needs_input" in notes:
            continue
        folder = os.path.join(corpus, row["local_dir"])
        last = int(row["frames_to_run"]) if row.get("frames_to_run", "").isdigit() else 1
        files = row["image_files"].split(";")
        tolerances = row.get("image_tolerance", "").split(";")
        outliers = row.get("image_max_outliers", "").split(";")
        pictures = []
        for i, item in enumerate(files):
            name, _, trigger = item.partition("@")
            frame = int(trigger) if trigger.isdigit() else last
            tolerance = int(tolerances[i]) if i < len(tolerances) and tolerances[i].isdigit() else 0
            most = int(outliers[i]) if i < len(outliers) and outliers[i].isdigit() else 0
            pictures.append(Picture(os.path.join(folder, name), max(1, frame), tolerance, most))
        viewport = note_value(notes, "viewport") or ""
        size = re.match(r"\d+x\d+", viewport)
        cases.append(ImageCase(row["name"], row.get("feature") or "other", folder,
                               os.path.join(folder, row["swf_file"]), pictures,
                               note_value(notes, "quality") or "high", size.group(0) if size else ""))
    return cases


def run_image_case(tool, case, timeout, pictures_dir):
    for i, picture in enumerate(case.pictures):
        out = os.path.join(pictures_dir, re.sub(r"[^A-Za-z0-9_.-]", "_", case.name) + f".{i}.png")
        command = [tool, "render", case.swf, "--frame", str(picture.frame), "-o", out,
                   "--quality", case.quality, "--compare", picture.expected,
                   "--tolerance", str(picture.tolerance)]
        if case.size:
            command += ["--size", case.size]
        try:
            proc = subprocess.run(command, cwd=case.folder, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, timeout=timeout)
        except subprocess.TimeoutExpired:
            return Outcome(case, False, f"timeout after {timeout} s", broken=True)
        if proc.returncode != 0:
            tail = proc.stderr.decode("utf-8", errors="replace").strip().splitlines()[-1:] or [""]
            return Outcome(case, False, f"exit code {proc.returncode} {tail[0]}".strip(),
                           broken=proc.returncode < 0)
        lines = [line for line in proc.stdout.decode("utf-8", errors="replace").splitlines()
                 if line.startswith("compare: ")]
        result = re.fullmatch(r"compare: outliers (\d+), largest (\d+)", lines[-1]) if lines else None
        if not result:
            return Outcome(case, False, lines[-1] if lines else "no comparison printed")
        outliers = int(result.group(1))
        if outliers > picture.max_outliers:
            return Outcome(case, False, f"{os.path.basename(picture.expected)} at frame {picture.frame}: "
                           f"{outliers} channels beyond {picture.tolerance} (at most {picture.max_outliers}),"
                           f" largest {result.group(2)}")
    return Outcome(case, True)


def as_number(text):
    try:
        return float(text)
    except ValueError:
        return None


def numbers_close(a, b, approx):
    if math.isnan(a) and math.isnan(b):
        return True
    if a == b:
        return True
    diff = abs(a - b)
    return diff <= approx.epsilon or diff <= approx.max_relative * max(abs(a), abs(b))


def lines_match(actual, expected, approx):
    if actual == expected:
        return True
    if approx is None:
        return False
    if approx.bare_numbers:
        a, e = as_number(actual), as_number(expected)
        if a is not None and e is not None:
            return numbers_close(a, e, approx)
    for pattern in approx.number_patterns:
        regex = re.compile(pattern)
        ma, me = list(regex.finditer(actual)), list(regex.finditer(expected))
        if not ma or len(ma) != len(me):
            continue
        # The text around the numbers must be the same; the numbers only close.
        if regex.sub("", actual) != regex.sub("", expected):
            continue
        ok = True
        for x, y in zip(ma, me):
            for ga, ge in zip(x.groups(), y.groups()):
                na, ne = as_number(ga or ""), as_number(ge or "")
                if na is None or ne is None:
                    ok = ok and ga == ge
                else:
                    ok = ok and numbers_close(na, ne, approx)
        if ok:
            return True
    return False


def split_lines(text):
    lines = text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
    while lines and lines[-1] == "":
        lines.pop()
    return lines


def compare_trace(case, stdout):
    """The outcome of a finished run against the expected trace."""
    try:
        with open(case.expected, "rb") as f:
            expected = split_lines(f.read().decode("utf-8", errors="replace"))
    except OSError as e:
        return Outcome(case, False, f"expected output unreadable: {e}")
    # fscommand lines are left out before the trailing empty lines are dropped: a
    # trace of empty lines just before fscommand("quit") ends the output too.
    actual = [line for line in stdout.decode("utf-8", errors="replace").replace("\r\n", "\n")
              .replace("\r", "\n").split("\n") if not line.startswith(FSCOMMAND_PREFIX)]
    while actual and actual[-1] == "":
        actual.pop()
    for i, (a, e) in enumerate(zip(actual, expected)):
        if not lines_match(a, e, case.approximations):
            return Outcome(case, False, f"line {i + 1}: expected {e!r}, got {a!r}")
    if len(actual) != len(expected):
        return Outcome(case, False, f"{len(actual)} lines instead of {len(expected)}")
    return Outcome(case, True)


def sanitizer_report(stderr):
    """The first line of a sanitizer report in a run's standard error, or ""."""
    text = stderr.decode("utf-8", errors="replace")
    for line in text.splitlines():
        if any(marker in line for marker in SANITIZER_MARKERS):
            summary = [l for l in text.splitlines() if l.startswith("SUMMARY: ")]
            return (summary[0] if summary else line).strip()
    return ""


def run_tool(tool, case, arguments, timeout):
    """(process or None, reason): None with the reason when it ran out of time."""
    try:
        return subprocess.run([tool, *arguments], cwd=case.folder, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=timeout), ""
    except subprocess.TimeoutExpired:
        return None, f"timeout after {timeout} s"


def run_case(tool, case, timeout, sanitizer=False):
    arguments = ["run", case.swf, "--frames", str(case.frames)]
    # Scripted mouse and keyboard input, replayed frame by frame.
    input_file = os.path.join(case.folder, "input.json")
    if os.path.isfile(input_file):
        arguments += ["--input", input_file]
    proc, reason = run_tool(tool, case, arguments, timeout)
    report = sanitizer_report(proc.stderr) if proc is not None else ""
    if proc is None:
        outcome = Outcome(case, False, reason)
    elif report:
        outcome = Outcome(case, False, "sanitizer report", report)
    elif proc.returncode != 0:
        tail = proc.stderr.decode("utf-8", errors="replace").strip().splitlines()[-1:] or [""]
        outcome = Outcome(case, False, f"exit code {proc.returncode} {tail[0]}".strip())
    elif case.expected is None:
        outcome = Outcome(case, False, "no expected trace")
    else:
        outcome = compare_trace(case, proc.stdout)
    if sanitizer and not outcome.sanitizer_report:
        with tempfile.TemporaryDirectory() as folder:
            picture = os.path.join(folder, "frame.png")
            proc, _ = run_tool(tool, case, ["render", case.swf, "--frame", str(max(case.frames, 1)),
                                            "-o", picture], timeout)
        report = sanitizer_report(proc.stderr) if proc is not None else ""
        if report:
            outcome.sanitizer_report = "render: " + report
    return outcome


def default_tool():
    for name in ("release", "swfkit"):
        path = os.path.join(REPO, "build", name, "tools", "projector-tool")
        if os.access(path, os.X_OK):
            return path
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", default=default_tool(), help="projector-tool to run")
    parser.add_argument("--corpus", default=DEFAULT_CORPUS)
    parser.add_argument("--timeout", type=float, default=20.0, help="seconds per test")
    parser.add_argument("--jobs", type=int, default=1)
    parser.add_argument("--failures", help="write the failed tests with their reason to this file")
    parser.add_argument("--filter", default="", help="only tests whose name contains this text")
    parser.add_argument("--sanitizer", action="store_true",
                        help="the tool is a sanitizer build: run and render every movie, fail on reports")
    parser.add_argument("--images", action="store_true", help="run the image tests")
    parser.add_argument("--pictures", help="keep the rendered pictures in this folder")
    args = parser.parse_args()

    corpus = os.path.normpath(args.corpus)
    if not os.path.isfile(os.path.join(corpus, "MANIFEST.tsv")):
        print(f"{SKIP_MESSAGE} at {corpus}; skipped")
        return 0
    if args.tool:
        args.tool = os.path.abspath(args.tool)
    if not args.tool or not os.access(args.tool, os.X_OK):
        print("projector-tool not found; pass --tool", file=sys.stderr)
        return 2

    with tempfile.TemporaryDirectory() as scratch:
        if args.images:
            pictures = os.path.abspath(args.pictures) if args.pictures else scratch
            os.makedirs(pictures, exist_ok=True)
            cases = [c for c in load_image_cases(corpus) if args.filter in c.name]
            run = lambda c: run_image_case(args.tool, c, args.timeout, pictures)
        else:
            cases = [c for c in load_cases(corpus, args.sanitizer) if args.filter in c.name]
            run = lambda c: run_case(args.tool, c, args.timeout, args.sanitizer)
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            outcomes = list(pool.map(run, cases))

    traced = [o for o in outcomes if getattr(o.case, "expected", "") is not None]
    groups = {}
    for o in traced:
        passed, total = groups.get(o.case.feature, (0, 0))
        groups[o.case.feature] = (passed + o.passed, total + 1)
    print(f"{'feature':<22} {'passed':>6} {'total':>6} {'rate':>7}")
    for feature in sorted(groups):
        passed, total = groups[feature]
        print(f"{feature:<22} {passed:>6} {total:>6} {100.0 * passed / total:>6.1f}%")
    passed = sum(o.passed for o in traced)
    total = len(traced)
    print(f"{'overall':<22} {passed:>6} {total:>6} {100.0 * passed / max(total, 1):>6.1f}%")

    if args.failures:
        with open(args.failures, "w", encoding="utf-8") as f:
            for o in traced:
                if not o.passed:
                    f.write(f"{o.case.name}\t{o.case.feature}\t{o.reason}\n")
    broken = [o for o in outcomes if o.broken]
    for o in broken:
        print(f"crashed or timed out: {o.case.name}: {o.reason}")
    if not args.sanitizer:
        return 1 if broken else 0
    reported = [o for o in outcomes if o.sanitizer_report]
    timeouts = [o for o in outcomes if o.reason.startswith("timeout")]
    print(f"sanitizer: {len(outcomes)} movies run and rendered, {len(reported)} with a report"
          f", {len(timeouts)} out of time")
    for o in timeouts:
        print(f"  out of time: {o.case.name}")
    for o in reported:
        print(f"  {o.case.name}: {o.sanitizer_report}")
    return 1 if reported or broken else 0


if __name__ == "__main__":
    sys.exit(main())
