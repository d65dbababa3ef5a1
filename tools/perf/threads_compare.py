#!/usr/bin/env python3
"""Measures what more search threads give on this machine: runs `velkor bench
DEPTH 1` and `velkor bench DEPTH N` in turn, several times each, and prints
the medians of the wall time to search every bench position to the same
depth and of the nodes per second, with the ratios of N threads to one.

  python3 tools/perf/threads_compare.py VELKOR [--threads 2] [--depth 10] [--runs 5]

The wall time is what counts here (the threads run side by side), so the
machine should be otherwise idle.
"""
import argparse
import os
import re
import statistics
import subprocess
import tempfile

TOTAL = re.compile(r"Bench: (\d+) nodes (\d+) ms (\d+) nps")


def bench(velkor, depth, threads, workdir):
    out = subprocess.run([velkor, "bench", str(depth), str(threads)], cwd=workdir, check=True,
                         capture_output=True, text=True).stdout
    nodes, ms, nps = (int(x) for x in TOTAL.search(out).groups())
    return ms, nps


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("velkor")
    parser.add_argument("--threads", type=int, default=2)
    parser.add_argument("--depth", type=int, default=10)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    workdir = tempfile.mkdtemp(prefix="velkor-threads-")
    args.velkor = os.path.abspath(args.velkor)
    times = {1: [], args.threads: []}
    speeds = {1: [], args.threads: []}
    for run in range(args.runs):
        for threads in (1, args.threads):
            ms, nps = bench(args.velkor, args.depth, threads, workdir)
            times[threads].append(ms)
            speeds[threads].append(nps)
            print("run %d, %d thread%s: %d ms, %d nps" % (run + 1, threads, "s" * (threads > 1), ms, nps))
    one_ms, n_ms = statistics.median(times[1]), statistics.median(times[args.threads])
    one_nps, n_nps = statistics.median(speeds[1]), statistics.median(speeds[args.threads])
    print("\nmedians of %d runs, bench depth %d:" % (args.runs, args.depth))
    print("  1 thread:  %8.0f ms  %10.0f nps" % (one_ms, one_nps))
    print("  %d threads: %8.0f ms  %10.0f nps" % (args.threads, n_ms, n_nps))
    print("  time to depth x%.3f, nodes per second x%.2f" % (n_ms / one_ms, n_nps / one_nps))


if __name__ == "__main__":
    main()
