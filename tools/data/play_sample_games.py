#!/usr/bin/env python3
"""Plays games between two Fairy-Max engines (Debian package fairymax) and
saves them through pgn-extract (Debian package pgn-extract), which writes the
PGN. Each game starts with the first plies of one line of an opening PGN, so
that the games differ. Only finished games are kept. Usage:
    play_sample_games.py OPENINGS.pgn GAMES OUT.pgn
"""
import subprocess
import sys

FAIRYMAX = "/usr/games/fairymax"
PGN_EXTRACT = "/usr/games/pgn-extract"
OPENING_PLIES = 6
MAX_PLIES = 400
RESULTS = ("1-0", "0-1", "1/2-1/2")


def opening_lines(path):
    text = subprocess.run([PGN_EXTRACT, "-s", "-Wuci", "--notags", path],
                          capture_output=True, text=True, check=True).stdout
    return [line.split()[:OPENING_PLIES] for line in text.splitlines() if line.strip()]


class Engine:
    def __init__(self, depth):
        self.process = subprocess.Popen([FAIRYMAX], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.send("xboard\nprotover 2\nnew\nrandom\neasy\nsd %d\nforce" % depth)

    def send(self, text):
        self.process.stdin.write(text + "\n")
        self.process.stdin.flush()

    def reply(self):
        """The engine's next move, or its claim of a result."""
        while True:
            line = self.process.stdout.readline()
            if not line:
                return ("end", "")
            words = line.split()
            if len(words) >= 2 and words[0] == "move":
                return ("move", words[1])
            if words and words[0] in RESULTS:
                return ("result", line.strip())
            if words and words[0] == "resign":
                return ("resign", "")

    def close(self):
        self.send("quit")
        self.process.wait()


def play(opening, depths):
    engines = [Engine(depths[0]), Engine(depths[1])]  # white, black
    moves = list(opening)
    for engine in engines:
        for move in moves:
            engine.send(move)
    side = len(moves) % 2
    engines[side].send("go")
    started = [side == 0, side == 1]
    result = None
    while result is None and len(moves) < MAX_PLIES:
        kind, value = engines[side].reply()
        if kind == "move":
            moves.append(value)
            side ^= 1
            engines[side].send(value)
            if not started[side]:
                engines[side].send("go")
                started[side] = True
        elif kind == "result":
            result = value
        elif kind == "resign":
            result = ("0-1 {White resigns}" if side == 0 else "1-0 {Black resigns}")
        else:
            break
    for engine in engines:
        engine.close()
    return moves, result


def main(openings_path, count, out_path):
    lines = opening_lines(openings_path)
    raw = []
    for game in range(count):
        opening = lines[game * len(lines) // count]
        depths = (3 + game % 3, 3 + (game // 3) % 3)
        moves, result = play(opening, depths)
        if result is None:
            continue
        marker, _, comment = result.partition(" ")
        numbered = " ".join(("%d. " % (i // 2 + 1) if i % 2 == 0 else "") + m for i, m in enumerate(moves))
        raw.append('[Event "Fairy-Max sample %d"]\n[White "Fairy-Max depth %d"]\n[Black "Fairy-Max depth %d"]\n'
                   '[Result "%s"]\n\n%s %s %s\n' % (game + 1, depths[0], depths[1], marker, numbered, comment, marker))
    saved = subprocess.run([PGN_EXTRACT, "-s"], input="\n".join(raw), capture_output=True, text=True, check=True)
    with open(out_path, "w") as out:
        out.write(saved.stdout)
    print("%d finished games written to %s" % (len(raw), out_path))


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]), sys.argv[3])
