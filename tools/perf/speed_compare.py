#!/usr/bin/env python3
"""Compares the speed of two Velkor builds on this machine.

Runs `velkor bench` and `velkor perft 6` of the old and the new binary in
turn, several times each, so that both see the same load on a shared machine,
and prints the medians: bench nodes per second, perft time, and the ratios of
new to old. When Stockfish is installed its perft time from the starting
position is measured the same way and each build is compared with it.

Times are the CPU time (user and system) of each run rather than the wall
clock, which other jobs on a shared machine disturb far more.

  python3 tools/perf/speed_compare.py OLD_VELKOR NEW_VELKOR [--runs 5] [--bench-depth 10]

Both builds must search the same tree: a bench node total that differs between
them, or from run to run, is reported and fails the comparison.
"""
import argparse
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile

STOCKFISH_PATHS = ("stockfish", "/usr/games/stockfish")


def timed_run(command, workdir=None, stdin_text=None):
    """The output of a command and the CPU time it took."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    out = subprocess.run(command, cwd=workdir, input=stdin_text, check=True,
                         capture_output=True, text=True).stdout
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    seconds = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return out, seconds


def run_bench(binary, depth, workdir):
    out, seconds = timed_run([binary, "bench", str(depth)], workdir)
    match = re.search(r"^Bench: (\d+) nodes", out, re.M)
    if not match:
        sys.exit(f"{binary}: no Bench line in its output")
    nodes = int(match.group(1))
    return nodes, nodes / seconds


def run_perft(binary, depth, workdir):
    out, elapsed = timed_run([binary, "perft", str(depth)], workdir)
    match = re.search(r"^Nodes: (\d+)", out, re.M)
    if not match:
        sys.exit(f"{binary}: no Nodes line in its perft output")
    return int(match.group(1)), elapsed


def find_stockfish():
    for name in STOCKFISH_PATHS:
        path = shutil.which(name)
        if path:
            return path
    return None


def run_stockfish_perft(stockfish, depth):
    out, elapsed = timed_run([stockfish], stdin_text=f"go perft {depth}\nquit\n")
    match = re.search(r"^Nodes searched: (\d+)", out, re.M)
    if not match:
        sys.exit("stockfish: no perft total in its output")
    return int(match.group(1)), elapsed


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("old", help="the reference velkor binary")
    parser.add_argument("new", help="the velkor binary to measure against it")
    parser.add_argument("--runs", type=int, default=5, help="runs of each binary (default 5)")
    parser.add_argument("--bench-depth", type=int, default=10, help="depth of the bench (default 10)")
    parser.add_argument("--perft-depth", type=int, default=6, help="perft depth from the start (default 6)")
    args = parser.parse_args()
    if args.runs < 1:
        parser.error("--runs must be at least 1")

    builds = {"old": os.path.abspath(args.old), "new": os.path.abspath(args.new)}
    stockfish = find_stockfish()
    nps = {name: [] for name in builds}
    perft = {name: [] for name in builds}
    stockfish_times = []
    signatures = set()
    perft_totals = set()

    # Each binary runs in a directory of its own: the engine writes its log
    # where it runs.
    with tempfile.TemporaryDirectory() as workdir:
        for run in range(1, args.runs + 1):
            for name, binary in builds.items():
                nodes, speed = run_bench(binary, args.bench_depth, workdir)
                signatures.add(nodes)
                nps[name].append(speed)
                leaves, seconds = run_perft(binary, args.perft_depth, workdir)
                perft_totals.add(leaves)
                perft[name].append(seconds)
                print(f"run {run} {name}: bench {nodes} nodes {speed:.0f} nps, perft {args.perft_depth} "
                      f"{leaves} leaves {seconds:.3f} s", flush=True)
            if stockfish:
                leaves, seconds = run_stockfish_perft(stockfish, args.perft_depth)
                perft_totals.add(leaves)
                stockfish_times.append(seconds)
                print(f"run {run} stockfish: perft {args.perft_depth} {leaves} leaves {seconds:.3f} s",
                      flush=True)

    median_nps = {name: statistics.median(values) for name, values in nps.items()}
    median_perft = {name: statistics.median(values) for name, values in perft.items()}
    print()
    print(f"medians of {args.runs} runs each, bench depth {args.bench_depth}, perft {args.perft_depth}:")
    for name in builds:
        print(f"  {name}: bench {median_nps[name]:,.0f} nps, perft {median_perft[name]:.3f} s  ({builds[name]})")
    print(f"  new/old: bench speed x{median_nps['new'] / median_nps['old']:.2f}, "
          f"perft time x{median_perft['new'] / median_perft['old']:.2f}")
    if stockfish_times:
        reference = statistics.median(stockfish_times)
        print(f"  stockfish perft {args.perft_depth}: {reference:.3f} s; "
              f"old x{median_perft['old'] / reference:.2f}, new x{median_perft['new'] / reference:.2f} its time")
    else:
        print("  stockfish not installed: no reference perft time")

    failed = False
    if len(signatures) != 1:
        print(f"bench node totals differ: {sorted(signatures)}")
        failed = True
    if len(perft_totals) != 1:
        print(f"perft totals differ: {sorted(perft_totals)}")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
