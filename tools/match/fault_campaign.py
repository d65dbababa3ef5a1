#!/usr/bin/env python3
"""A campaign of fast games to show that Velkor plays without a fault.

A fault is a game lost on time, an illegal move, a crash, a stall (no move,
no answer to "stop", no exit after "quit"), a false claim, or a game that
never ended. The campaign plays every configuration of a matrix and prints
one table: per configuration the games, the results and the faults by kind,
with the total; it exits non-zero on any fault.

  UCI part: velkor_match, Velkor against Velkor (Classic v Modern, Modern v
    Modern, Classic v Classic), pondering on, one and two threads, at
    1 s + 0.01 s, 40 moves in 2 s and 2 s + 0.02 s, from the opening lines
    of data/match_openings.txt (adjudicated as rating lists do) and from
    the endgame positions of data/endgame_positions.txt (played out).
  xboard part: the real xboard, headless, through tools/ci/xboard_match.sh:
    Velkor against Fairy-Max, pondering on, Velkor speaking xboard and UCI
    (through polyglot), each search, one and two threads, the same three
    controls, from Velkor's book and from the endgame positions.

Games run side by side on all cores but one. A game with pondering keeps
both engines busy, so a velkor_match game costs two cores per engine thread
and an xboard game Velkor's threads and one core for Fairy-Max; runs are
started while their cores are free.

  fault_campaign.py [--quick] [--part uci|xboard] [--out DIR] [--cores N] VELKOR [VELKOR_MATCH [BOOK]]

VELKOR_MATCH and BOOK default to velkor_match and Velkor.book beside VELKOR.
--quick plays two games per configuration, to try the campaign out.
"""
import argparse
import collections
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OPENINGS = os.path.join(ROOT, "data", "match_openings.txt")
ENDGAMES = os.path.join(ROOT, "data", "endgame_positions.txt")
XBOARD_MATCH = os.path.join(ROOT, "tools", "ci", "xboard_match.sh")

KINDS = ("forfeit", "illegal", "crash", "stall", "false claim", "other")

# Games per configuration: 36 UCI and 48 xboard configurations.
FULL_UCI_GAMES, FULL_XBOARD_GAMES = 20, 8
QUICK_UCI_GAMES, QUICK_XBOARD_GAMES = 2, 2

UCI_PAIRS = (("Classic", "Modern"), ("Modern", "Modern"), ("Classic", "Classic"))
# velkor_match's --tc and xboard_match.sh's TC INC MPS for the same control.
CONTROLS = (("1+0.01", ("0:01", "0.01", "0")), ("40/2", ("0:02", "0", "40")), ("2+0.02", ("0:02", "0.02", "0")))


def lines_of(path, keep):
    with open(path) as f:
        return [line.rstrip("\n") for line in f if keep(line)]


class Rotation:
    """Hands out the lines of a set in turn, so that the configurations
    between them play every line before any line comes round again."""

    def __init__(self, lines):
        self.lines, self.next = lines, 0

    def take(self, count):
        taken = [self.lines[(self.next + i) % len(self.lines)] for i in range(count)]
        self.next += count
        return taken


class Job:
    """One run of velkor_match (env None) or of xboard_match.sh: the
    configuration it counts for, the cores it keeps busy, its games."""

    def __init__(self, config, command, env, cores, games, out, timeout):
        self.config, self.command, self.env, self.cores = config, command, env, cores
        self.games, self.out, self.timeout = games, out, timeout
        self.process = None
        self.log = None
        self.started = 0.0
        self.timed_out = False
        self.display_slot = None


def uci_kind(reason):
    """The fault a velkor_match game's reason names, or None."""
    if "lost on time" in reason:
        return "forfeit"
    if "illegal" in reason:
        return "illegal"
    if re.search(r"crashed|signal|exited with status", reason):
        return "crash"
    if re.search(r"stalled|did not quit", reason):
        return "stall"
    if "while pondering" in reason:
        return "other"
    return None


def xboard_kind(result, ending):
    """The fault an xboard game's last comment names, or None."""
    if result == "*":
        return "other"
    if re.search(r"time|forfeit|flag", ending, re.I):
        return "forfeit"
    if re.search(r"illegal|invalid", ending, re.I):
        return "illegal"
    if re.search(r"crash|exit|disconnect|abort|error", ending, re.I):
        return "crash"
    if re.search(r"false", ending, re.I):
        return "false claim"
    return None


class Tally:
    def __init__(self):
        self.games = 0
        self.wins = self.losses = self.draws = 0  # the first engine's, or Velkor's
        self.faults = collections.Counter()
        self.details = []

    def add(self, points, kind, detail):
        self.games += 1
        self.wins += points == 1
        self.losses += points == 0
        self.draws += points == 0.5
        if kind:
            self.faults[kind] += 1
            self.details.append("%s: %s" % (kind, detail))

    def fault(self, kind, detail, count=1):
        self.faults[kind] += count
        self.details.append("%s: %s" % (kind, detail))


POINTS = {"1-0": 1.0, "0-1": 0.0, "1/2-1/2": 0.5}


def read_uci_job(job, tally, returncode):
    text = open(os.path.join(job.out, "match.txt"), errors="replace").read()
    shown = 0
    for match in re.finditer(r"^game +(\d+)  .*  (1-0|0-1|1/2-1/2)  \((.*), (\d+) plies\)$", text, re.M):
        number, result, reason = int(match.group(1)), match.group(2), match.group(3)
        first_white = number % 2 == 1
        points = POINTS[result] if first_white else 1 - POINTS[result]
        tally.add(points, uci_kind(reason), "%s game %d: %s" % (job.out, number, reason))
        shown += 1
    if job.timed_out:
        tally.fault("stall", "%s: the match did not end within %d s" % (job.out, job.timeout))
    elif returncode != 0:
        tally.fault("other", "%s: velkor_match exited with %d" % (job.out, returncode))
    if shown < job.games and not job.timed_out:
        tally.fault("other", "%s: %d of %d games played" % (job.out, shown, job.games), job.games - shown)


def read_xboard_job(job, tally, returncode):
    pgn = os.path.join(job.out, "match", "games.pgn")
    text = open(pgn, encoding="latin-1").read() if os.path.exists(pgn) else ""
    games = [g for g in re.split(r"\n(?=\[Event )", text.strip()) if g.strip()]
    faulty = 0
    for number, game in enumerate(games, 1):
        white = re.search(r'\[White "([^"]*)"', game)
        result = re.search(r'\[Result "([^"]*)"', game)
        result = result.group(1) if result else "*"
        comments = re.findall(r"\{([^}]*)\}", game)
        ending = comments[-1] if comments else ""
        velkor_white = bool(white) and "Fairy" not in white.group(1)
        points = POINTS.get(result, 0.5)
        points = points if velkor_white else 1 - points
        kind = xboard_kind(result, ending)
        faulty += kind is not None
        lost = "Velkor" if points == 0 else "Fairy-Max" if points == 1 else "neither"
        tally.add(points, kind, "%s game %d: %s %s (lost: %s)" % (job.out, number, result, ending, lost))
    if job.timed_out:
        tally.fault("stall", "%s: the match did not end within %d s" % (job.out, job.timeout))
    if len(games) < job.games:
        # xboard keeps no record of a game it lost an engine in; its log
        # says why the game ended.
        lost = []
        debug = os.path.join(job.out, "match", "xboard.debug")
        if os.path.exists(debug):
            lost = re.findall(r"^GameEnds\(\d+, ([^)]*(?:chess program|crash|exit)[^)]*), \d+\)",
                              open(debug, errors="replace").read(), re.M | re.I)
        tally.fault("crash" if lost else "other", "%s: %d of %d games saved%s" % (
            job.out, len(games), job.games, " (%s)" % "; ".join(lost) if lost else ""), job.games - len(games))
    elif returncode != 0 and faulty == 0 and not job.timed_out:
        # Every game ended well, yet the script failed: the thinking xboard
        # read is missing from a move, or the engine was misnamed.
        tally.fault("other", "%s: xboard_match.sh failed (see %s/log.txt)" % (job.out, job.out))


def uci_jobs(velkor, match, quick, out):
    games = QUICK_UCI_GAMES if quick else FULL_UCI_GAMES
    sets = {
        "openings": Rotation(lines_of(OPENINGS, lambda l: l[:1].isalpha())),
        "endgames": Rotation(lines_of(ENDGAMES, lambda l: l.startswith("fen "))),
    }
    jobs = []
    for threads in (1, 2):
        per_game = 2 * threads  # both engines busy, one pondering
        chunk = max(1, 4 // per_game)  # pairs a run plays at once
        for tc, _ in CONTROLS:
            for first, second in UCI_PAIRS:
                for name, rotation in sets.items():
                    config = ("uci", "velkor_match", "%s-%s" % (first, second), threads, tc, name)
                    pairs = games // 2
                    for start in range(0, pairs, chunk):
                        count = min(chunk, pairs - start)
                        job_out = os.path.join(out, "uci-%d" % len(jobs))
                        os.makedirs(job_out)
                        openings = os.path.join(job_out, "openings.txt")
                        with open(openings, "w") as f:
                            f.write("\n".join(rotation.take(count)) + "\n")
                        command = [match, "--ponder", "--games", str(2 * count), "--concurrency", str(count),
                                   "--tc", tc, "--openings", openings]
                        if name == "endgames":
                            command.append("--no-adjudication")  # the ending is what is under test
                        command += ["%s:Search=%s,Threads=%d" % (velkor, search, threads) for search in (first, second)]
                        jobs.append(Job(config, command, None, count * per_game, 2 * count, job_out,
                                        timeout=600 + 120 * count))
    return jobs


def xboard_jobs(velkor, book, quick, out):
    games = QUICK_XBOARD_GAMES if quick else FULL_XBOARD_GAMES
    positions = Rotation([l[4:] for l in lines_of(ENDGAMES, lambda l: l.startswith("fen ")) if " moves " not in l])
    jobs = []
    for threads in (1, 2):
        for protocol in ("xboard", "uci"):
            for search in ("Classic", "Modern"):
                for tc, (base, inc, mps) in CONTROLS:
                    for name in ("book", "endgames"):
                        config = ("xboard", "%s v Fairy-Max" % protocol, search, threads, tc, name)
                        job_out = os.path.join(out, "xboard-%d" % len(jobs))
                        os.makedirs(job_out)
                        extra = ["-smpCores", str(threads), "-firstOptions", "Search=" + search]
                        if name == "endgames":
                            fens = os.path.join(job_out, "positions.fen")
                            with open(fens, "w") as f:
                                f.write("\n".join(positions.take((games + 1) // 2)) + "\n")
                            extra += ["-lpf", fens, "-lpi", "-2"]
                        env = dict(os.environ, VELKOR_PROTOCOL=protocol, VELKOR_XBOARD_ARGS=" ".join(extra))
                        command = ["sh", XBOARD_MATCH, velkor, book, str(games), base, inc, mps,
                                   os.path.join(job_out, "match")]
                        jobs.append(Job(config, command, env, threads + 1, games, job_out,
                                        timeout=300 + 300 * games))
    return jobs


def interleave(first, second):
    """The jobs of both parts in turn, so that the small runs of one fill
    the cores the large runs of the other leave free."""
    merged = []
    for i in range(max(len(first), len(second))):
        merged += first[i:i + 1] + second[i:i + 1]
    return merged


def run(jobs, budget, on_done):
    waiting = list(jobs)
    running = []
    slots = set()  # X display slots in use by running xboard jobs
    while waiting or running:
        free = budget - sum(job.cores for job in running)
        for job in list(waiting):
            if job.cores > free and running:
                continue
            waiting.remove(job)
            env = job.env
            if env is not None:
                job.display_slot = min(set(range(len(jobs) + 1)) - slots)
                slots.add(job.display_slot)
                env = dict(env, VELKOR_XVFB_SERVERNUM=str(400 + 20 * job.display_slot))
            job.log = open(os.path.join(job.out, "match.txt" if env is None else "log.txt"), "w")
            job.process = subprocess.Popen(job.command, stdout=job.log, stderr=subprocess.STDOUT, env=env,
                                           cwd=job.out, start_new_session=True)
            job.started = time.time()
            running.append(job)
            free -= job.cores
            if job.env is not None:
                time.sleep(0.5)  # one X server starting at a time
        time.sleep(0.5)
        for job in list(running):
            code = job.process.poll()
            if code is None and time.time() - job.started > job.timeout:
                job.timed_out = True
                os.killpg(job.process.pid, signal.SIGKILL)
                code = job.process.wait()
            if code is None:
                continue
            running.remove(job)
            job.log.close()
            if job.display_slot is not None:
                slots.discard(job.display_slot)
            on_done(job, code)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("velkor")
    parser.add_argument("velkor_match", nargs="?")
    parser.add_argument("book", nargs="?")
    parser.add_argument("--quick", action="store_true", help="two games per configuration")
    parser.add_argument("--part", choices=("uci", "xboard"), help="play only this part")
    parser.add_argument("--out", help="where the games are kept (a new directory under /tmp unless given)")
    parser.add_argument("--cores", type=int, default=max(1, (os.cpu_count() or 2) - 1),
                        help="cores to fill (all but one unless given)")
    args = parser.parse_args()
    velkor = os.path.realpath(args.velkor)
    beside = os.path.dirname(velkor)
    match = os.path.realpath(args.velkor_match or os.path.join(beside, "velkor_match"))
    book = os.path.realpath(args.book or os.path.join(beside, "Velkor.book"))
    for path in (velkor, match, book):
        if not os.path.exists(path):
            sys.exit("no such file: %s" % path)
    for table in (OPENINGS, ENDGAMES):
        if subprocess.run([match, "--check-openings", table], stdout=subprocess.DEVNULL).returncode != 0:
            sys.exit("%s is not a playable openings file" % table)
    out = args.out or tempfile.mkdtemp(prefix="velkor-faults-")
    os.makedirs(out, exist_ok=True)
    out = os.path.realpath(out)

    uci = uci_jobs(velkor, match, args.quick, out) if args.part != "xboard" else []
    xboard = xboard_jobs(velkor, book, args.quick, out) if args.part != "uci" else []
    jobs = interleave(uci, xboard)
    total_games = sum(job.games for job in jobs)
    print("%d games in %d runs on %d cores; games kept in %s" % (total_games, len(jobs), args.cores, out), flush=True)

    tallies = collections.OrderedDict()
    for job in jobs:
        tallies.setdefault(job.config, Tally())
    begun = time.time()
    done = [0]

    def on_done(job, code):
        tally = tallies[job.config]
        before = sum(tally.faults.values())
        (read_uci_job if job.env is None else read_xboard_job)(job, tally, code)
        done[0] += job.games
        faults = sum(tally.faults.values()) - before
        print("[%5.0f s] %4d/%d games  %s  (%d games in %.0f s on %d cores)%s" % (
            time.time() - begun, done[0], total_games, " ".join(map(str, job.config)), job.games,
            time.time() - job.started, job.cores, "  %d FAULTS" % faults if faults else ""), flush=True)

    run(jobs, args.cores, on_done)
    print_table(tallies, time.time() - begun)
    return 1 if any(sum(t.faults.values()) for t in tallies.values()) else 0


def print_table(tallies, seconds):
    header = ("part", "protocol", "search", "thr", "ponder", "control", "set", "games", "+ - =") + KINDS
    rows = []
    total = Tally()
    for config, tally in tallies.items():
        part, protocol, search, threads, tc, name = config
        rows.append((part, protocol, search, str(threads), "on", tc, name, str(tally.games),
                     "%d %d %d" % (tally.wins, tally.losses, tally.draws)) +
                    tuple(str(tally.faults[kind]) for kind in KINDS))
        total.games += tally.games
        total.wins += tally.wins
        total.losses += tally.losses
        total.draws += tally.draws
        total.faults.update(tally.faults)
        total.details += tally.details
    rows.append(("total", "", "", "", "", "", "", str(total.games), "%d %d %d" % (total.wins, total.losses, total.draws))
                + tuple(str(total.faults[kind]) for kind in KINDS))
    widths = [max(len(row[i]) for row in rows + [header]) for i in range(len(header))]
    line = lambda row: "  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip()
    print()
    print("Results: the first engine's (+ - =) for velkor_match, Velkor's against Fairy-Max for xboard.")
    print(line(header))
    print(line(tuple("-" * width for width in widths)))
    for row in rows[:-1]:
        print(line(row))
    print(line(tuple("-" * width for width in widths)))
    print(line(rows[-1]))
    faults = sum(total.faults.values())
    print("\n%d games in %.0f s (%.1f minutes): %s" % (total.games, seconds, seconds / 60,
                                                       "%d FAULTS" % faults if faults else "no fault"))
    for detail in total.details:
        print("  " + detail)


if __name__ == "__main__":
    sys.exit(main())
