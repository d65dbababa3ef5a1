#!/usr/bin/env python3
"""How long an interface waits for Velkor: from starting the program to
"feature done=1", from "new" to its answer in a fresh process, and from
"new" to its answer after a search has filled part of the hash table.

    python3 tools/perf/startup_latency.py [binary [binary2]] [runs]

Each run starts the engine in a temporary directory of its own (it writes
Velkor.log there) and prints nothing but the figures at the end: the
minimum, median and maximum over the runs, in milliseconds. Given two
binaries it takes turns between them, so that both meet the same load on a
shared machine, and prints the figures of each.
"""
import os
import select
import statistics
import subprocess
import sys
import tempfile
import time


def read_until(process, buffer, text, timeout=60.0):
    """Reads the engine's output until text appears; returns the rest after it."""
    deadline = time.monotonic() + timeout
    fd = process.stdout.fileno()
    while text not in buffer[0]:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise RuntimeError("no %r from the engine" % text)
        chunk = os.read(fd, 65536)
        if not chunk:
            raise RuntimeError("the engine ended before %r" % text)
        buffer[0] += chunk.decode(errors="replace")
    buffer[0] = buffer[0].split(text, 1)[1]


def send(process, line):
    process.stdin.write((line + "\n").encode())
    process.stdin.flush()


def one_run(binary):
    with tempfile.TemporaryDirectory(prefix="velkor-latency-") as directory:
        started = time.monotonic()
        process = subprocess.Popen([binary], cwd=directory, stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, bufsize=0)
        buffer = [""]
        try:
            send(process, "xboard")
            send(process, "protover 2")
            read_until(process, buffer, "feature done=1\n")
            ready = time.monotonic()
            send(process, "new")
            read_until(process, buffer, "tellics kibitz Velkor chess engine\n")
            first_new = time.monotonic()
            # A search of about half a second, the clock says: 20 s left over 40 moves.
            send(process, "easy")
            send(process, "time 2100")
            send(process, "otim 2100")
            send(process, "go")
            read_until(process, buffer, "move ")
            send(process, "force")
            sent = time.monotonic()
            send(process, "new")
            read_until(process, buffer, "tellics kibitz Velkor chess engine\n")
            later_new = time.monotonic()
            send(process, "quit")
            process.wait(timeout=60)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        return ((ready - started) * 1000, (first_new - ready) * 1000, (later_new - sent) * 1000)


def main():
    words = sys.argv[1:]
    runs = int(words.pop()) if words and words[-1].isdigit() else 20
    binaries = [os.path.abspath(word) for word in words] or [os.path.abspath("build/release/velkor")]
    results = {binary: [] for binary in binaries}
    for _ in range(runs):
        for binary in binaries:
            results[binary].append(one_run(binary))
    names = ("start to feature done=1", "first new", "new after a search")
    for binary in binaries:
        if len(binaries) > 1:
            print(binary)
        for index, name in enumerate(names):
            figures = [result[index] for result in results[binary]]
            print("%-24s min %7.1f  median %7.1f  max %7.1f ms  (%d runs)" %
                  (name, min(figures), statistics.median(figures), max(figures), runs))


if __name__ == "__main__":
    main()
