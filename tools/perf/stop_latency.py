#!/usr/bin/env python3
"""How long Velkor takes to answer once it is told to stop: from the stop
(or the end of the time it was given) to its move.

    python3 tools/perf/stop_latency.py BINARY [--searches N] [--jobs J]
                                       [--timeout S] [--seed K]

It runs N stopped searches (3000 unless told) spread evenly over the modes:
each protocol, each search ("Classic" and "Modern"), one and two threads,
and each way of stopping:

  uci-infinite   "go infinite", then "stop" after a random delay
  uci-ponder     "go ponder", then "stop" after a random delay
  uci-movetime   "go movetime M", M random; timed from the end of M
  xb-movenow     "st 100" and "go", then "?" after a random delay
  xb-st          "st 1" and "go"; timed from the end of the second
  xb-ponder      "hard": "?" ends the search of the engine's move, then,
                 while it ponders, "force" and "ping" after a random delay;
                 timed to the "pong", which comes once the ponder has stopped

on king-and-pawn endings (where the iterations run past 100 plies within a
second, and a search that does not honour its stop shows it), a rook
ending and a few middlegames. Most searches go on with the game of the one
before: the engine's move and the reply it expected are played, as in a
game with an interface, and the next search finds its root in the table
at the depth the last one reached (up to 8 searches a game). A new game
starts with a cleared table ("ucinewgame", "new") half the time. The
stop's delay is random, up to 30 ms, 300 ms or 1.2 s alike (the movetime
from 5 ms to 1.2 s). Every engine runs in a temporary directory of its own
(it writes Velkor.log there); J engines (the number of processors less one
unless told) run at once, each for a batch of searches of one mode.

An answer later than S seconds (10 unless told) after the stop counts as
a stall: the engine is killed and a fresh one started for the rest of its
batch. An answer before the stop (the search ended by itself, at its
deepest iteration or a mate) counts as 0 ms and as early.

It prints, per mode and for all of them, the number of searches, the
stalls, the early answers, and the median, 99th percentile and longest
stop-to-answer time in milliseconds (stalls left out of the times); the
positions of the stalls go to standard error. To compare two binaries, run
it for each in turn on an otherwise quiet machine: the engines share its
processors, and the figures of a loaded machine are longer.
"""
import argparse
import concurrent.futures
import os
import random
import select
import shutil
import subprocess
import sys
import tempfile
import time

# (FEN, moves played from it)
ENDINGS = [
    ("8/5k2/8/5P2/8/8/8/5K2 w - - 0 1", "f1e2 f7g7 e2d3 g7g8 d3e4 g8f8"),
    ("8/5k2/8/5P2/8/8/8/5K2 w - - 0 1", ""),
    ("8/8/8/2k5/8/8/3P4/3K4 w - - 0 1", ""),
    ("8/8/8/2k5/8/8/3P4/3K4 w - - 0 1", "d2d3 c5c6 d1e2 c6d5"),
    ("8/8/8/2k5/8/8/3P4/3K4 b - - 0 1", ""),
    ("3k4/8/8/8/8/8/4p3/4K3 w - - 0 1", ""),
    ("8/8/3k4/1p1p1p2/1P1P1P2/3K4/8/8 w - - 0 1", ""),
    ("8/8/3k4/1p1p1p2/1P1P1P2/3K4/8/8 b - - 0 1", ""),
    ("8/8/4k3/4p3/3PP3/8/8/4K3 w - - 0 1", ""),
    ("8/6k1/8/5PP1/8/8/8/6K1 b - - 0 1", ""),
    ("8/8/8/4k3/8/8/8/R3K3 w - - 0 1", ""),
]
MIDDLEGAMES = [
    ("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4 e7e5 g1f3"),
    ("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", ""),
    ("4rr2/5ppk/1n6/1pQ4p/p2P3P/2P4R/1q3PP1/R5K1 w - - 0 1", ""),
    ("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 1", ""),
]
POSITIONS = ENDINGS * 2 + MIDDLEGAMES  # mostly endings: that is where stops failed

KINDS = ["uci-infinite", "uci-ponder", "uci-movetime", "xb-movenow", "xb-st", "xb-ponder"]
STYLES = ["Classic", "Modern"]
THREADS = [1, 2]
# An xboard engine answers with its move, or with the result of a game that
# is over on the board (a repetition, a bare king).
XBOARD_ANSWER = ("move ", "1/2-1/2", "1-0", "0-1")
BATCH = 20  # searches per engine process
GAME_PLIES = 8  # searches of one game before another position is taken


class Stall(Exception):
    pass


class Engine:
    def __init__(self, binary, kind, style, threads):
        self.dir = tempfile.mkdtemp(prefix="stop-latency-")
        self.process = subprocess.Popen([binary], cwd=self.dir, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL)
        self.buffer = b""
        self.ping = 0
        self.pv = []  # the moves of the last thinking line
        self.played = ("", "")  # the last move played and the reply it expects
        self.uci = kind.startswith("uci")
        if self.uci:
            self.send("uci")
            self.wait_for("uciok", 60)
            self.send("setoption name Threads value %d" % threads)
            self.send("setoption name Search value %s" % style)
            if kind == "uci-ponder":
                self.send("setoption name Ponder value true")
        else:
            self.send("xboard")
            self.send("protover 2")
            self.wait_for("feature done=1", 60)
            self.send("accepted done")
            self.send("cores %d" % threads)
            self.send("option Search=%s" % style)
            self.send("hard" if kind == "xb-ponder" else "easy")
            self.send("post")
        self.sync()

    def send(self, line):
        self.process.stdin.write((line + "\n").encode())
        self.process.stdin.flush()

    def wait_for(self, prefix, timeout, stall=True):
        """The moment the first line starting with prefix (or one of a tuple) was read; if none within timeout s,
        Stall, or None when a stall is not what the silence means."""
        deadline = time.monotonic() + timeout
        fd = self.process.stdout.fileno()
        wanted = tuple(p.encode() for p in (prefix if isinstance(prefix, tuple) else (prefix,)))
        while True:
            while b"\n" in self.buffer:
                line, self.buffer = self.buffer.split(b"\n", 1)
                self.note_pv(line.decode(errors="replace").split())
                if line.startswith(wanted):
                    self.note_move(line.decode(errors="replace").split())
                    return time.monotonic()
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], max(left, 0))[0]:
                if not stall:
                    return None
                raise Stall()
            chunk = os.read(fd, 65536)
            if not chunk:
                raise Stall()
            self.buffer += chunk

    def note_pv(self, words):
        if self.uci and words[:1] == ["info"] and "pv" in words:
            self.pv = words[words.index("pv") + 1:]
        elif not self.uci and len(words) > 4 and words[0].isdigit():
            self.pv = words[4:]

    def note_move(self, words):
        """A move line: the move, and the reply the engine expects from its own word or its last line of thought."""
        if words[:1] == ["bestmove"] and len(words) > 1:
            self.played = (words[1], words[3] if len(words) > 3 and words[2] == "ponder" else "")
        elif words[:1] == ["move"] and len(words) > 1:
            expected = self.pv[1] if len(self.pv) > 1 and self.pv[0] == words[1] else ""
            self.played = (words[1], expected)

    def sync(self, timeout=30):
        if self.uci:
            self.send("isready")
            return self.wait_for("readyok", timeout)
        self.ping += 1
        self.send("ping %d" % self.ping)
        return self.wait_for("pong %d" % self.ping, timeout)

    def set_position(self, fen, moves, clear):
        if self.uci:
            if clear:
                self.send("ucinewgame")
            self.send("position fen %s%s" % (fen, " moves " + moves if moves else ""))
        else:
            if clear:
                self.send("new")
            self.send("force")
            self.send("setboard " + fen)
            for move in moves.split():
                self.send(move)
        self.sync()

    def close(self):
        try:
            self.send("quit")
            self.process.wait(timeout=5)
        except Exception:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.dir, ignore_errors=True)

    def kill(self):
        self.process.kill()
        self.process.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def stop_after(engine, delay, answer_prefix, stop_word):
    """Sends the stop after delay s unless the answer comes first: the moments of the stop and the answer."""
    answer = engine.wait_for(answer_prefix, delay, stall=False)
    if answer is not None:
        return answer, answer
    engine.send(stop_word)
    return time.monotonic(), None


def stopped_search(engine, kind, rng, timeout):
    """One search stopped as kind says: (milliseconds from the stop to the answer, whether it came early)."""
    delay = rng.choice([rng.uniform(0.0, 0.03), rng.uniform(0.0, 0.3), rng.uniform(0.0, 1.2)])
    if kind in ("uci-infinite", "uci-ponder"):
        engine.send("go infinite" if kind == "uci-infinite" else "go ponder wtime 60000 btime 60000")
        stop, answer = stop_after(engine, delay, "bestmove", "stop")
        if answer is not None:
            return 0.0, True
        answer = engine.wait_for("bestmove", timeout)
    elif kind == "uci-movetime":
        movetime = rng.randint(5, 1200)
        engine.send("go movetime %d" % movetime)
        stop = time.monotonic() + movetime / 1000.0
        answer = engine.wait_for("bestmove", movetime / 1000.0 + timeout)
    elif kind == "xb-movenow":
        engine.send("st 100")
        engine.send("go")
        stop, answer = stop_after(engine, delay, XBOARD_ANSWER, "?")
        if answer is not None:
            return 0.0, True
        answer = engine.wait_for(XBOARD_ANSWER, timeout)
    elif kind == "xb-st":
        engine.send("st 1")
        engine.send("go")
        stop = time.monotonic() + 1.0
        answer = engine.wait_for(XBOARD_ANSWER, 1.0 + timeout)
    else:  # xb-ponder
        engine.send("st 100")
        engine.send("go")
        if stop_after(engine, rng.uniform(0.0, 0.1), XBOARD_ANSWER, "?")[1] is None:
            engine.wait_for(XBOARD_ANSWER, timeout)
        time.sleep(delay)
        engine.ping += 1
        engine.send("force")
        engine.send("ping %d" % engine.ping)
        stop = time.monotonic()
        answer = engine.wait_for("pong %d" % engine.ping, timeout)
    return max(0.0, (answer - stop) * 1000.0), answer < stop


def run_batch(binary, mode, count, seed, timeout):
    kind, style, threads = mode
    rng = random.Random(seed)
    samples = []  # milliseconds, or None for a stall
    early = 0
    engine = None
    fen, moves, game_plies = None, "", 0
    for _ in range(count):
        # A game goes on from the last search, as a game with an interface
        # does: the table knows the new position to a great depth already.
        if fen is None or game_plies >= GAME_PLIES or rng.random() < 0.3:
            fen, moves = rng.choice(POSITIONS)
            game_plies = 0
        try:
            if engine is None:
                engine = Engine(binary, kind, style, threads)
            engine.set_position(fen, moves, game_plies == 0 and rng.random() < 0.5)
            engine.played = ("", "")
            ms, came_early = stopped_search(engine, kind, rng, timeout)
            samples.append(ms)
            early += came_early
            move, reply = engine.played
            if move and reply:
                moves = (moves + " " + move + " " + reply).strip()
                game_plies += 1
            else:
                fen = None
        except Stall:
            samples.append(None)
            sys.stderr.write("stall: %s %s %d thread(s) on %s %s\n" % (kind, style, threads, fen, moves))
            fen = None
            if engine:
                engine.kill()
            engine = None
    if engine:
        engine.close()
    return mode, samples, early


def percentile(sorted_values, share):
    if not sorted_values:
        return float("nan")
    rank = max(1, int(round(share * len(sorted_values) + 0.4999)))
    return sorted_values[min(rank, len(sorted_values)) - 1]


def summary_row(name, samples, early):
    times = sorted(s for s in samples if s is not None)
    stalls = sum(s is None for s in samples)
    return "%-30s %6d %6d %6d %9.1f %9.1f %9.1f" % (
        name, len(samples), stalls, early, percentile(times, 0.5), percentile(times, 0.99),
        times[-1] if times else float("nan"))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary")
    parser.add_argument("--searches", type=int, default=3000)
    parser.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) - 1))
    parser.add_argument("--timeout", type=float, default=10.0)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)

    modes = [(kind, style, threads) for kind in KINDS for style in STYLES for threads in THREADS]
    per_mode = max(1, args.searches // len(modes))
    batches = []
    for mode in modes:
        left = per_mode
        while left > 0:
            batches.append((mode, min(BATCH, left)))
            left -= BATCH
    random.Random(args.seed).shuffle(batches)

    results = {mode: ([], 0) for mode in modes}
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(run_batch, binary, mode, count, args.seed * 100003 + i, args.timeout)
                   for i, (mode, count) in enumerate(batches)]
        for future in concurrent.futures.as_completed(futures):
            mode, samples, early = future.result()
            kept, kept_early = results[mode]
            results[mode] = (kept + samples, kept_early + early)

    print("%s: %d searches, %d engines at once, %.0f s" % (
        args.binary, per_mode * len(modes), args.jobs, time.monotonic() - started))
    print("%-30s %6s %6s %6s %9s %9s %9s" % ("mode", "runs", "stalls", "early", "median", "p99", "longest"))
    everything, all_early = [], 0
    for mode in modes:
        samples, early = results[mode]
        print(summary_row("%s %s %dt" % mode, samples, early))
        everything += samples
        all_early += early
    print(summary_row("all", everything, all_early))


if __name__ == "__main__":
    main()
