#!/usr/bin/env python3
"""Plays a fixed set of UCI exchanges with an engine and checks what every
exchange must answer, as UCI interfaces expect it: the handshake, "isready"
at any time, info lines, and exactly one "bestmove" for every "go", in time,
after "stop" and after "ponderhit". Run it on a reference engine (Stockfish)
to see that the expectations are the protocol's and not one engine's habits.

  python3 tools/ci/uci_conformance.py ENGINE [ENGINE ...]
"""
import os
import queue
import re
import subprocess
import sys
import tempfile
import threading
import time

MOVE = re.compile(r"^[a-h][1-8][a-h][1-8][qrbn]?$")
NO_MOVE = {"0000", "(none)"}


class Engine:
    def __init__(self, command):
        self.workdir = tempfile.mkdtemp(prefix="uci-conformance-")
        self.process = subprocess.Popen([command], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True, bufsize=1, cwd=self.workdir)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.rstrip("\r\n"))
        self.lines.put(None)

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def until(self, prefix, timeout):
        """The lines up to one starting with prefix, and that line (None on timeout)."""
        passed, deadline = [], time.time() + timeout
        while True:
            left = deadline - time.time()
            try:
                line = self.lines.get(timeout=max(left, 0.001))
            except queue.Empty:
                return passed, None
            if line is None:
                return passed, None
            if line.startswith(prefix):
                return passed, line
            passed.append(line)

    def silent_for(self, prefix, seconds):
        passed, line = self.until(prefix, seconds)
        return line is None

    def close(self):
        try:
            self.send("quit")
            self.process.wait(timeout=10)
        except Exception:
            self.process.kill()
        return self.process.returncode


class Checks:
    def __init__(self, name):
        self.name, self.failures = name, 0

    def expect(self, condition, what):
        if not condition:
            self.failures += 1
            print("  FAIL %s" % what)
        return condition


def best_move(line):
    words = (line or "").split()
    return words[1] if len(words) > 1 else None


def check_answer(checks, line, what, allow_none=False):
    move = best_move(line)
    if not checks.expect(line is not None, "%s: a bestmove" % what):
        return
    good = MOVE.match(move or "") or (allow_none and move in NO_MOVE)
    checks.expect(good, "%s: a move in coordinate form, not %r" % (what, line))
    words = line.split()
    if len(words) > 2:
        checks.expect(len(words) == 4 and words[2] == "ponder" and MOVE.match(words[3]),
                      "%s: 'bestmove <move> ponder <move>', not %r" % (what, line))


def info_lines_ok(checks, lines, what):
    infos = [l for l in lines if l.startswith("info") and " pv " in l]
    checks.expect(infos, "%s: info lines with a pv" % what)
    for line in infos:
        words = line.split()
        for key in ("depth", "score", "nodes", "time", "pv"):
            checks.expect(key in words, "%s: '%s' in %r" % (what, key, line))
        if "score" in words:
            unit = words[words.index("score") + 1]
            checks.expect(unit in ("cp", "mate"), "%s: score cp|mate in %r" % (what, line))


def timed_answer(checks, engine, position, go, limit):
    """A go with a time limit is answered within it."""
    engine.send(position)
    start = time.time()
    engine.send(go)
    line = engine.until("bestmove", 10)[1]
    took = time.time() - start
    check_answer(checks, line, go)
    checks.expect(took < limit, "%s: answered in %.3f s, within %.1f s" % (go, took, limit))


def run(command):
    checks = Checks(command)
    print("== %s" % command)
    engine = Engine(command)
    engine.send("uci")
    passed, line = engine.until("uciok", 30)
    checks.expect(line is not None, "uci: uciok")
    checks.expect(any(l.startswith("id name ") for l in passed), "uci: id name")
    engine.send("isready")
    checks.expect(engine.until("readyok", 30)[1] is not None, "isready: readyok")

    engine.send("ucinewgame")
    engine.send("position startpos moves e2e4 e7e5")
    engine.send("go depth 6")
    passed, line = engine.until("bestmove", 60)
    check_answer(checks, line, "go depth 6")
    info_lines_ok(checks, passed, "go depth 6")

    timed_answer(checks, engine, "position startpos moves d2d4", "go movetime 300", 0.4)
    timed_answer(checks, engine, "position startpos", "go wtime 300 btime 300 winc 0 binc 0", 0.3)

    for end in ("stop", "ponderhit"):
        engine.send("position startpos moves e2e4 e7e5 g1f3")
        engine.send("go ponder wtime 2000 btime 2000")
        checks.expect(engine.silent_for("bestmove", 0.5), "go ponder: no bestmove before %s" % end)
        engine.send("isready")
        checks.expect(engine.until("readyok", 5)[1] is not None, "go ponder: readyok while pondering")
        engine.send(end)
        passed, line = engine.until("bestmove", 5)
        check_answer(checks, line, "go ponder, %s" % end)
        checks.expect(engine.silent_for("bestmove", 0.3), "go ponder, %s: one bestmove only" % end)

    engine.send("position startpos")
    engine.send("go infinite")
    checks.expect(engine.silent_for("bestmove", 0.7), "go infinite: no bestmove before stop")
    engine.send("stop")
    check_answer(checks, engine.until("bestmove", 5)[1], "go infinite, stop")

    engine.send("stop")
    engine.send("isready")
    passed, line = engine.until("readyok", 5)
    checks.expect(line is not None and not any(l.startswith("bestmove") for l in passed),
                  "stop with no search: no bestmove")

    engine.send("position startpos")
    engine.send("go depth 5 searchmoves a2a3 h2h3")
    line = engine.until("bestmove", 30)[1]
    check_answer(checks, line, "go searchmoves")
    checks.expect(best_move(line) in ("a2a3", "h2h3"), "go searchmoves: one of them, not %r" % line)

    engine.send("position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1")
    engine.send("go depth 3")
    check_answer(checks, engine.until("bestmove", 10)[1], "go on a mated position", allow_none=True)

    engine.send("position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 moves e1g1")
    engine.send("go depth 3")
    check_answer(checks, engine.until("bestmove", 10)[1], "castling written as the king's move")

    checks.expect(engine.close() == 0, "quit: exit code 0")
    print("   %s" % ("passed" if checks.failures == 0 else "%d FAILED" % checks.failures))
    return checks.failures == 0


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    results = [run(os.path.abspath(c) if os.path.exists(c) else c) for c in sys.argv[1:]]
    sys.exit(0 if all(results) else 1)


if __name__ == "__main__":
    main()
