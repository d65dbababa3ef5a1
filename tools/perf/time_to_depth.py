#!/usr/bin/env python3
"""Measures the time a search takes to reach one depth on N threads against
one thread, position by position, through UCI as a GUI drives it. Each search
runs in a fresh process with an empty table; the thread counts take turns, so
that a noisy moment does not fall on one side only. Prints the median time of
each position on each side and their ratio, then the range and median of the
ratios.

  python3 tools/perf/time_to_depth.py VELKOR [--search Modern] [--threads 2]
                                      [--depth 16] [--runs 3] [--hash 64]

The positions are middlegames and endings that the bench does not hold.
"""
import argparse
import statistics
import subprocess
import time

POSITIONS = [
    "r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w - - 0 1",
    "2r3k1/1q1nbppp/r3p3/3pP3/pPpP4/P1Q2N2/2RN1PPP/2R4K b - - 0 1",
    "r3r1k1/pp3pbp/1qp3p1/2B5/2BP2b1/Q1n2N2/P4PPP/3R1K1R b - - 0 1",
    "2kr3r/pp1q1ppp/5n2/1Nb5/2Pp1B2/7Q/P4PPP/1R3RK1 w - - 0 1",
    "r4rk1/pp1n1p1p/1nqP2p1/2b1P1B1/4NQ2/1B3P2/PP2K2P/2R5 w - - 0 1",
    "r1bqkbnr/pp1ppppp/2n5/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "r2q1rk1/1b1nbppp/p2ppn2/1p6/3NP3/1BN1B3/PPP1QPPP/R4RK1 w - - 0 11",
    "8/pp3k2/2p1qp2/2P5/5P2/1R2p1rp/PP2R3/4K2Q b - - 0 1",
    "r1bqk2r/pp1nbppp/2p1pn2/3p4/2PP4/2N1PN2/PPQ2PPP/R1B1KB1R w KQkq - 0 7",
    "8/5pk1/6p1/R6p/7P/6P1/r4PK1/8 w - - 0 1",
]


def search_ms(args, fen, threads):
    engine = subprocess.Popen([args.velkor], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              text=True, bufsize=1)

    def send(line):
        engine.stdin.write(line + "\n")

    def wait_for(word):
        for line in engine.stdout:
            if line.startswith(word):
                return line
        raise RuntimeError("the engine ended before " + word)

    send("uci")
    wait_for("uciok")
    send("setoption name Threads value %d" % threads)
    send("setoption name Hash value %d" % args.hash)
    send("setoption name Search value %s" % args.search)
    send("setoption name OwnBook value false")
    send("isready")
    wait_for("readyok")
    send("position fen " + fen)
    send("isready")
    wait_for("readyok")
    start = time.monotonic()
    send("go depth %d" % args.depth)
    wait_for("bestmove")
    elapsed = (time.monotonic() - start) * 1000
    send("quit")
    engine.wait()
    return elapsed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("velkor")
    parser.add_argument("--search", default="Modern")
    parser.add_argument("--threads", type=int, default=2)
    parser.add_argument("--depth", type=int, default=16)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--hash", type=int, default=64)
    args = parser.parse_args()
    ratios = []
    for fen in POSITIONS:
        times = {1: [], args.threads: []}
        for run in range(args.runs):
            order = (1, args.threads) if run % 2 == 0 else (args.threads, 1)
            for threads in order:
                times[threads].append(search_ms(args, fen, threads))
        one, many = statistics.median(times[1]), statistics.median(times[args.threads])
        ratios.append(many / one)
        print("%-70s 1: %7.0f ms  %d: %7.0f ms  x%.2f" % (fen, one, args.threads, many, many / one),
              flush=True)
    print("\n%s, depth %d, %d runs: ratio %.2f to %.2f, median %.2f" %
          (args.search, args.depth, args.runs, min(ratios), max(ratios), statistics.median(ratios)))


if __name__ == "__main__":
    main()
