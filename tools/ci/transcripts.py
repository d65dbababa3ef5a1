#!/usr/bin/env python3
"""Transcripts of fixed xboard and UCI sessions with Velkor, for changes that
must leave every byte the engine prints as it was.

    python3 tools/ci/transcripts.py record BINARY OUTDIR
    python3 tools/ci/transcripts.py compare BINARY OUTDIR

"record" plays every session and writes OUTDIR/<session>.out (what the engine
printed) and OUTDIR/<session>.log (its Velkor.log). "compare" plays them again
and prints a unified diff for each session that came out otherwise; it exits
with 1 if any did.

Every session runs in a new empty directory, so without a book, and searches
on one thread with the default table unless it sets another. Its searches are
limited by depth or nodes under a clock that never runs short, and each
command waits for the answer that shows the one before it took effect, so
that two runs of the same program print the same. What depends on the clock is taken out: the time
fields of the thinking lines, the nps and hashfull of UCI info lines, the
clock readings in the log, and whatever an analysis or an infinite search
printed after the depth the session waited for. The two threads of the engine
write the log side by side; in the transcript each search thread's lines, from
its start to its stop, stand together right after the "entered StartEngine"
that started them, since their place among the main thread's lines is a race.
"""
import difflib
import os
import re
import select
import subprocess
import sys
import tempfile
import time

TIMEOUT = 60.0

MIDDLEGAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R1BQKB1R w KQ - 0 9"
# 1.Nf6+ gxf6 2.Bxf7#, or 1...Kf8 2.Nxe7#
MATE_IN_TWO = "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 10"
MATED = "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1"
STALEMATE = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"
# Nc7+ wins the queen whatever the depth, and Kb8 is the only reply: a search
# stopped at any depth answers the same.
QUEEN_FORK = "k7/pp4pp/4q3/3N4/8/8/5PPP/6K1 w - - 0 1"
# the side not to move stands in check
CHECK_ON_THE_WRONG_SIDE = "7k/6Q1/6K1/8/8/8/8/8 w - - 0 1"

XBOARD_START = """
> xboard
> protover 2
< ^feature done=1$
"""

# A line that ends the engine's move or its refusal of ours: a move of ours
# that a changed engine finds illegal must not hang the session.
XBOARD_REPLY = r"^(move |Illegal move|1-0|0-1|1/2-1/2)"

# After its move the engine either ponders on the reply it expects, or says
# in the log that it does not.
PONDERING = r"^(-ponder move: (?P<ponder>\S+)|- NO ponder move)$"

# A session is what is sent ("> line"), what is waited for on standard output
# ("< regex", from the line after the last one waited for), what is waited for
# in the log ("log< regex", likewise; "idle": the search thread has stopped),
# "cut REGEX": after the last line waited for, the thinking lines are dropped
# from the output, and in the log the search lines after the first one
# matching REGEX, and the score of the move; "eof" closes the engine's input.
SESSIONS = {
    "xboard_handshake": XBOARD_START + """
> ping 1
< ^pong 1$
> ping   two words here
< ^pong two$
> hard
> easy
> post
> nopost
> post
> otim 12345
> frobnicate
> cores 2
> memory 64
> cores 1
> memory 32
> ping 3
< ^pong 3$
> new
> easy
> st 1000
> sd 7
> go
< ^move
> hint
> ping 4
< ^pong 4$
> quit
""",
    "xboard_other_first_word": """
> hello
< ^feature done=1$
> ping 1
< ^pong 1$
> quit
""",
    "xboard_game": XBOARD_START + """
> new
> easy
> post
> level 40 5 0
> sd 7
> time 30000
> otim 30000
> go
< ^move
> time 30000
> otim 30000
> e7e5
< %(reply)s
> time 30000
> otim 30000
> b8c6
< %(reply)s
> nopost
> time 30000
> otim 30000
> g8f6
< %(reply)s
> post
> force
> d7d6
> a2a3
> ping 1
< ^pong 1$
> sd 6
> go
< ^move
> h2h3
< %(reply)s
> result 1-0 {White resigns}
> force
> e2e4
> black
> sd 7
> go
< ^move
> white
> a7a6
< ^Illegal move: a7a6$
> ping 2
< ^pong 2$
> quit
""" % {"reply": XBOARD_REPLY},
    "xboard_setboard": XBOARD_START + """
> new
> easy
> post
> st 1000
> sd 8
> setboard %(middlegame)s
> go
< ^move
> hint
> ping 1
< ^pong 1$
> setboard %(mate)s
> sd 6
> go
< ^move
> g7f6
< %(reply)s
> ping 2
< ^pong 2$
> setboard %(mated)s
> go
< %(reply)s
> setboard %(stalemate)s
> go
< %(reply)s
> setboard %(wrong)s
> go
> e2e4
> ping 3
< ^pong 3$
> setboard 8/8/8/8 w
> ping 4
< ^pong 4$
> quit
""" % {"middlegame": MIDDLEGAME, "mate": MATE_IN_TWO, "mated": MATED, "stalemate": STALEMATE,
       "wrong": CHECK_ON_THE_WRONG_SIDE, "reply": XBOARD_REPLY},
    "xboard_force_undo": XBOARD_START + """
> new
> force
> e2e4
> e7e5
> g1f3
> b8c6
> f1b5
> ping 1
< ^pong 1$
> e2e5
< ^Illegal move: e2e5$
> e1g8
< ^Illegal move: e1g8$
> a7a6
> undo
> undo
> remove
> ping 2
< ^pong 2$
> undo
> undo
> undo
> undo
> remove
> ping 3
< ^pong 3$
> e2e4
> white
> undo
> d2d4
> ping 4
< ^pong 4$
> black
> e7e5
> d4e5
> remove
> undo
> ping 5
< ^pong 5$
> easy
> st 1000
> sd 7
> go
< ^move
> remove
> ping 6
< ^pong 6$
> quit
""",
    "xboard_ponder": XBOARD_START + """
> new
> hard
> post
> level 40 5 0
> time 30000
> otim 30000
> sd 6
> go
< ^move
log< %(pondering)s
idle
> hint
< ^Hint:
> $ponder
< %(reply)s
log< %(pondering)s
idle
> a7a6
< %(reply)s
log< %(pondering)s
idle
> ping 1
< ^pong 1$
> force
> ping 2
< ^pong 2$
> quit
""" % {"reply": XBOARD_REPLY, "pondering": PONDERING},
    "xboard_analyze": XBOARD_START + """
> new
> setboard %(middlegame)s
> post
> analyze
< ^ +8 +-?\\d
cut ^-E: 8:\t
> .
> hint
> exit
> ping 1
< ^pong 1$
> quit
""" % {"middlegame": MIDDLEGAME},
    "uci_options": """
> uci
< ^uciok$
> isready
< ^readyok$
> go depth 3
< ^bestmove
> setoption name Hash value 16
> setoption name Threads value 2
> setoption name Threads value 1
> setoption name ponder value TRUE
> setoption name OwnBook value false
> setoption name Clear Hash
> setoption name Hash value 0
> setoption name Hash value lots
> setoption name Threads value 257
> setoption name OwnBook value maybe
> setoption name Ponder
> setoption name Style value Risky
> setoption
> debug on
> register later
> frobnicate now
> isready
< ^readyok$
> uci
< ^uciok$
> position startpos
> go depth 7
< ^bestmove
> setoption name OwnBook value true
> setoption name Hash value 8
> ucinewgame
> position startpos
> go depth 6
< ^bestmove
> quit
""",
    "uci_search": """
> uci
< ^uciok$
> position startpos moves e2e4 e7e5 g1f3
> go depth 10
< ^bestmove
> position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5
> go nodes 30000
< ^bestmove
> position startpos moves e2e4 d7d5
> go wtime 300000 btime 300000 winc 1000 binc 1000 depth 7
< ^bestmove
> position fen %(middlegame)s moves c4d5
> go movetime 100000 depth 7
< ^bestmove
> position fen %(middlegame)s
> go searchmoves a2a3 h2h3 e2e5 depth 6
< ^bestmove
> go depth x nodes 4000
< ^bestmove
> go frobnicate depth 4
< ^bestmove
> go wtime abc depth 4 searchmoves
< ^bestmove
> go depth 0
< ^bestmove
> position fen 8/8/8/8/8/8/8/8 w - - 0 1
> position fen
> position nowhere
> position startpos e2e4
> position startpos moves e2e4 e7e4 g1f3
> isready
< ^readyok$
> go depth 5
< ^bestmove
> quit
""" % {"middlegame": MIDDLEGAME},
    "uci_ponder": """
> uci
< ^uciok$
> ponderhit
> position startpos moves d2d4 d7d5
> go ponder depth 7
< ^info depth 7 seldepth
> isready
< ^readyok$
> ponderhit
< ^bestmove
> position startpos moves d2d4 d7d5 c2c4
> go ponder wtime 300000 btime 300000 depth 7
< ^info depth 7 seldepth
> ponderhit
< ^bestmove
> position startpos moves d2d4 d7d5 c2c4 e7e6
> go ponder depth 7
< ^info depth 7 seldepth
> stop
< ^bestmove
> quit
""",
    "uci_game_over": """
> uci
< ^uciok$
> position fen %(mated)s
> go depth 5
< ^bestmove
> position fen %(stalemate)s
> go depth 5
< ^bestmove
> position fen %(mated)s
> go infinite
< ^info depth 2 seldepth
> isready
< ^readyok$
> stop
< ^bestmove
> position fen %(mate)s
> go depth 6
< ^bestmove
> position startpos moves f2f3 e7e5 g2g4
> go depth 4
< ^bestmove
eof
""" % {"mated": MATED, "stalemate": STALEMATE, "mate": MATE_IN_TWO},
    "uci_infinite": """
> uci
< ^uciok$
> position fen %(fork)s
> go infinite
< ^info depth 10 seldepth
cut ^-E: 10:\t
> stop
< ^bestmove
> quit
""" % {"fork": QUEEN_FORK},
}


class SessionError(Exception):
    pass


# ---------------------------------------------------------------------------
# Running a session.


class Engine:
    """One engine process in a directory of its own, its output kept as lines."""

    def __init__(self, binary, directory):
        self.directory = directory
        # A file, not a pipe: what the engine says there must not block it.
        self.errors = tempfile.TemporaryFile()
        self.process = subprocess.Popen([binary], cwd=directory, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=self.errors, bufsize=0)
        self.pending = b""
        self.lines = []          # complete lines, without their "\n"
        self.ended = False
        self.unterminated = False  # the output's last line has no line end
        self.next_line = 0       # where the next wait for output starts
        self.log_cursor = 0      # likewise in the log's lines

    def send(self, line):
        try:
            self.process.stdin.write(line.encode("latin-1") + b"\n")
        except BrokenPipeError:
            raise SessionError("the engine is gone before %r" % line)

    def close_input(self):
        self.process.stdin.close()

    def _read_some(self, deadline):
        left = deadline - time.monotonic()
        fd = self.process.stdout.fileno()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            return False
        chunk = os.read(fd, 65536)
        if not chunk:
            self.ended = True
            return False
        self.pending += chunk
        *complete, self.pending = self.pending.split(b"\n")
        self.lines.extend(line.decode("latin-1") for line in complete)
        return True

    def expect(self, pattern):
        """The index of the next line that matches, reading as needed."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + TIMEOUT
        while True:
            for index in range(self.next_line, len(self.lines)):
                found = regex.search(self.lines[index])
                if found:
                    self.next_line = index + 1
                    return index, found
            self.next_line = len(self.lines)
            if self.ended or time.monotonic() >= deadline:
                why = "the output ended" if self.ended else "%g s passed" % TIMEOUT
                shown = "".join("\n  " + line for line in self.lines[-5:]) or " none"
                raise SessionError("%s before a line matching %r; the last lines:%s" % (why, pattern, shown))
            self._read_some(deadline)

    def log_lines(self):
        try:
            with open(os.path.join(self.directory, "Velkor.log"), "rb") as log:
                text = log.read().decode("latin-1")
        except FileNotFoundError:
            return []
        # A line still being written is not there yet.
        return text.split("\n")[:-1]

    def expect_log(self, test, what):
        deadline = time.monotonic() + TIMEOUT
        while True:
            lines = self.log_lines()
            found = test(lines)
            if found is not None:
                return found
            if time.monotonic() >= deadline or self.process.poll() is not None:
                raise SessionError("the log never showed %s" % what)
            time.sleep(0.002)

    def expect_log_line(self, pattern):
        regex = re.compile(pattern)

        def test(lines):
            for index in range(self.log_cursor, len(lines)):
                found = regex.search(lines[index])
                if found:
                    self.log_cursor = index + 1
                    return found
            return None
        return self.expect_log(test, "a line matching %r" % pattern)

    def expect_idle(self):
        """Waits until the search thread has logged as many stops as starts (and
        the stop it logs when it begins)."""
        def test(lines):
            starts = sum(1 for line in lines if SEGMENT_START.match(line))
            stops = sum(1 for line in lines if STOPPED.match(line))
            return True if stops == starts + 1 else None
        self.expect_log(test, "the search thread stopped")

    def finish(self):
        """Reads the output to its end and waits for the process."""
        deadline = time.monotonic() + TIMEOUT
        while not self.ended:
            if not self._read_some(deadline) and not self.ended:
                raise SessionError("the engine did not end")
        if self.pending:
            self.lines.append(self.pending.decode("latin-1"))
            self.pending = b""
            self.unterminated = True
        try:
            code = self.process.wait(timeout=max(deadline - time.monotonic(), 1))
        except subprocess.TimeoutExpired:
            raise SessionError("the engine did not exit")
        self.errors.seek(0)
        errors = self.errors.read().decode("latin-1")
        if code != 0 or errors:
            raise SessionError("the engine ended with status %d%s" % (code, ": " + errors if errors else ""))

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for stream in (self.process.stdin, self.process.stdout, self.errors):
            try:
                stream.close()
            except (OSError, ValueError):
                pass


def run_session(binary, script):
    """Plays one session; returns its output and its log, normalised. Named
    groups of the patterns waited for are kept, and "$name" in a line sent
    stands for what the last one of that name matched."""
    cut_line = None
    cut_log = None
    captured = {}

    def fill_in(line):
        try:
            return re.sub(r"\$(\w+)", lambda name: captured[name.group(1)], line)
        except KeyError as error:
            raise SessionError("nothing matched for $%s in %r" % (error.args[0], line))

    with tempfile.TemporaryDirectory(prefix="velkor-transcript-") as directory:
        engine = Engine(binary, directory)
        try:
            last = -1
            for step in script.split("\n"):
                found = None
                if not step:
                    continue
                if step.startswith("> "):
                    engine.send(fill_in(step[2:]))
                elif step.startswith("< "):
                    last, found = engine.expect(step[2:])
                elif step.startswith("log< "):
                    found = engine.expect_log_line(step[5:])
                elif step == "idle":
                    engine.expect_idle()
                elif step.startswith("cut "):
                    cut_line = last + 1
                    cut_log = re.compile(step[4:])
                elif step == "eof":
                    engine.close_input()
                else:
                    raise ValueError("unknown step %r" % step)
                if found:
                    captured.update((name, value) for name, value in found.groupdict().items() if value)
            if not engine.process.stdin.closed:
                engine.close_input()
            engine.finish()
            log = engine.log_lines()
        finally:
            engine.kill()
    return normalise_output(engine.lines, cut_line, engine.unterminated), normalise_log(log, cut_log)


# ---------------------------------------------------------------------------
# Normalising.

# "    ply score time nodes pv"
XBOARD_THINKING = re.compile(r"^( +\d+ +-?\d+ +)\d+( +\d+  )")
UCI_INFO = re.compile(r"^info (depth|currmove|nodes|score|seldepth|multipv) ")
CLOCK_IN_LOG = re.compile(r"^(-------------- (?:STOPPED|STARTED|ELSE  )|M-WAIT )\d+$")
SEGMENT_START = re.compile(r"^-------------- (STARTED\d|ELSE)")
STOPPED = re.compile(r"^-------------- STOPPED")
SEARCH_THREAD_LINE = re.compile(r"^(-------------- |-FEN:\t|-E: |-PONDER:$|--- MATE: |\*+ WARNING )")
ENTERED_START = "-M: entered StartEngine"
MOVE_IN_LOG = re.compile(r"^(move \S+\tscore: )-?\d+$")


def is_thinking(line):
    return bool(XBOARD_THINKING.match(line) or UCI_INFO.match(line))


def normalise_output_line(line):
    line = XBOARD_THINKING.sub(r"\1T\2", line)
    if UCI_INFO.match(line):
        line = re.sub(r" hashfull \d+", "", line)
        line = re.sub(r" (nps|time) \d+", r" \1 T", line)
    return line


def normalise_output(lines, cut_line, unterminated):
    kept = [normalise_output_line(line) for index, line in enumerate(lines)
            if cut_line is None or index < cut_line or not is_thinking(line)]
    text = "\n".join(kept)
    return text if unterminated or not kept else text + "\n"


def merge_threads(lines):
    """The main thread's lines in their order, each run of the search thread
    (from its start or idle wake-up to its stop) right after the "entered
    StartEngine" that started it; the first stop, logged as the thread comes
    up, after the log's first line."""
    main, runs, run = [], [], []
    for line in lines:
        if SEARCH_THREAD_LINE.match(line):
            run.append(line)
            if STOPPED.match(line):
                runs.append(run)
                run = []
        else:
            main.append(line)
    if run:
        runs.append(run)
    merged = []
    for index, line in enumerate(main):
        merged.append(line)
        if runs and (index == 0 or line == ENTERED_START):
            merged.extend(runs.pop(0))
    for run in runs:
        merged.extend(run)
    return merged


def normalise_log(lines, cut_log):
    merged = merge_threads(lines)
    result = []
    cut = False
    for line in merged:
        if cut:
            if SEARCH_THREAD_LINE.match(line) and not line.startswith("-------------- "):
                continue
            line = MOVE_IN_LOG.sub(r"\1S", line)
        elif cut_log is not None and cut_log.search(line):
            cut = True
        result.append(CLOCK_IN_LOG.sub(r"\1T", line))
    return "".join(line + "\n" for line in result)


# ---------------------------------------------------------------------------
# Commands.


def play_all(binary):
    results = {}
    for name, script in SESSIONS.items():
        started = time.monotonic()
        try:
            results[name] = run_session(binary, script)
        except SessionError as error:
            results[name] = None
            print("%s: %s" % (name, error), file=sys.stderr)
        print("%-26s %5.1f s" % (name, time.monotonic() - started), file=sys.stderr)
    return results


def write_text(path, text):
    with open(path, "w", encoding="latin-1", newline="") as out:
        out.write(text)


def read_text(path):
    try:
        with open(path, encoding="latin-1", newline="") as source:
            return source.read()
    except FileNotFoundError:
        return None


def record(binary, outdir):
    os.makedirs(outdir, exist_ok=True)
    failed = 0
    for name, result in play_all(binary).items():
        if result is None:
            failed += 1
            continue
        write_text(os.path.join(outdir, name + ".out"), result[0])
        write_text(os.path.join(outdir, name + ".log"), result[1])
    if failed:
        print("%d of %d sessions failed" % (failed, len(SESSIONS)))
        return 1
    print("%d sessions recorded in %s" % (len(SESSIONS), outdir))
    return 0


def compare(binary, outdir):
    differing = 0
    for name, result in play_all(binary).items():
        same = result is not None
        for index, suffix in enumerate((".out", ".log")):
            path = os.path.join(outdir, name + suffix)
            expected = read_text(path)
            if expected is None:
                print("missing: %s" % path)
                same = False
                continue
            if result is None:
                continue
            if result[index] != expected:
                same = False
                sys.stdout.writelines(difflib.unified_diff(
                    expected.splitlines(True), result[index].splitlines(True),
                    path, "%s (%s)" % (name + suffix, binary)))
        if not same:
            differing += 1
    if differing:
        print("%d of %d sessions differ" % (differing, len(SESSIONS)))
        return 1
    print("%d sessions, all the same" % len(SESSIONS))
    return 0


def main(argv):
    usage = __doc__.split("\n\n")[1]
    if len(argv) == 4 and argv[1] in ("record", "compare"):
        binary = os.path.abspath(argv[2])
        return record(binary, argv[3]) if argv[1] == "record" else compare(binary, argv[3])
    print(usage, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
