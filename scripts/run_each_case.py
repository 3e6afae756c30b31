#!/usr/bin/env python3
"""Runs a GoogleTest program with a filter and fails when a case the filter
names did not run.

    scripts/run_each_case.py FILTER COMMAND ...

GoogleTest takes a filter entry that matches no case for a filter that
matched nothing and passes; a renamed test would then drop out of a run
(a run under a real X server, say) without a word. Each ':'-separated
entry of FILTER must match at least one case that ran. The program's
output passes through; its exit status is kept when it fails.
"""
import fnmatch
import re
import subprocess
import sys

RAN = re.compile(r"^\[ RUN      \] (\S+)", re.M)


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    patterns = [p for p in sys.argv[1].split(":") if p]
    done = subprocess.run(sys.argv[2:] + ["--gtest_filter=" + sys.argv[1]], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, errors="replace")
    sys.stdout.write(done.stdout)
    if done.returncode != 0:
        return done.returncode
    ran = RAN.findall(done.stdout)
    missing = [p for p in patterns if not any(fnmatch.fnmatchcase(case, p) for case in ran)]
    for pattern in missing:
        print(f"the filter names {pattern}, and no such case ran")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
