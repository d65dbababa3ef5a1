#!/usr/bin/env python3
"""Won endings of a bare king, for checking that an engine converts them.

  mating_endings.py generate [--seed N] [--out FILE]
      picks positions at random (a fixed seed gives the same file): 20 of
      queen, rook or two bishops against the king, 10 of bishop and knight,
      the strong side to move, as velkor_match openings ("fen FEN" lines).
  mating_endings.py play --engine BIN[:Opt=V,...] --opponent BIN[:...]
                         [--positions FILE] [--tc 1/mv] [--concurrency 4]
                         [--match velkor_match] [--record FILE]
      plays each position once with the engine on the strong side, without
      adjudication, and counts the mates by ending.

velkor_match plays an opening's games with the first engine white, then
black; each position is played here as a match of one game, with the engine
named first when White is the strong side and second otherwise, so that no
game is spent with the roles reversed.
"""

import argparse
import concurrent.futures
import os
import random
import re
import subprocess
import sys
import tempfile

# Positions that have been seen going wrong, always included.
FIXED_BISHOP_KNIGHT = [
    "8/8/8/4k3/8/8/8/1N2KB2 w - - 0 1",
    "8/8/8/3k4/8/8/8/2B1KN2 w - - 0 1",
]

KING_STEPS = [(df, dr) for df in (-1, 0, 1) for dr in (-1, 0, 1) if df or dr]
KNIGHT_STEPS = [(1, 2), (2, 1), (-1, 2), (-2, 1), (1, -2), (2, -1), (-1, -2), (-2, -1)]
ROOK_LINES = [(1, 0), (-1, 0), (0, 1), (0, -1)]
BISHOP_LINES = [(1, 1), (1, -1), (-1, 1), (-1, -1)]


def on_board(f, r):
    return 0 <= f < 8 and 0 <= r < 8


def attacks(piece, square, occupied):
    """Squares a piece ('K', 'Q', 'R', 'B', 'N') on square (file, rank)
    attacks, with sliders stopped by the occupied squares."""
    f, r = square
    if piece in "KN":
        steps = KING_STEPS if piece == "K" else KNIGHT_STEPS
        return {(f + df, r + dr) for df, dr in steps if on_board(f + df, r + dr)}
    lines = {"Q": ROOK_LINES + BISHOP_LINES, "R": ROOK_LINES, "B": BISHOP_LINES}[piece]
    seen = set()
    for df, dr in lines:
        x, y = f + df, r + dr
        while on_board(x, y):
            seen.add((x, y))
            if (x, y) in occupied:
                break
            x, y = x + df, y + dr
    return seen


def attacked_by_strong(pieces, target, ignore=None):
    """Whether the strong side (its king and pieces) attacks target; the
    square ignore counts as empty (the defending king, stepping away)."""
    occupied = {sq for _, sq in pieces} - {ignore}
    return any(target in attacks(p, sq, occupied) for p, sq in pieces if sq != target)


def sound(strong_king, weak_king, men):
    """A legal, won position with the strong side to move: the kings apart,
    the defending king not in check, no piece left where that king could take
    it, and the king not already without a move (no stalemate to stumble
    into on the first move)."""
    if max(abs(strong_king[0] - weak_king[0]), abs(strong_king[1] - weak_king[1])) <= 1:
        return False
    pieces = [("K", strong_king)] + men
    if attacked_by_strong(pieces, weak_king):
        return False
    for piece, square in men:
        if square in attacks("K", weak_king, set()) and not attacked_by_strong(pieces, square):
            return False
    occupied = {sq for _, sq in pieces}
    for step in attacks("K", weak_king, set()):
        if step not in occupied and not attacked_by_strong(pieces, step, ignore=weak_king):
            return True
    return False


def fen_of(strong_white, strong_king, weak_king, men):
    board = [["" for _ in range(8)] for _ in range(8)]
    board[strong_king[1]][strong_king[0]] = "K" if strong_white else "k"
    board[weak_king[1]][weak_king[0]] = "k" if strong_white else "K"
    for piece, (f, r) in men:
        board[r][f] = piece if strong_white else piece.lower()
    rows = []
    for r in range(7, -1, -1):
        row, empty = "", 0
        for f in range(8):
            if board[r][f]:
                row += (str(empty) if empty else "") + board[r][f]
                empty = 0
            else:
                empty += 1
        rows.append(row + (str(empty) if empty else ""))
    return "/".join(rows) + (" w" if strong_white else " b") + " - - 0 1"


def random_position(rng, pieces):
    while True:
        squares = rng.sample([(f, r) for f in range(8) for r in range(8)], 2 + len(pieces))
        men = list(zip(pieces, squares[2:]))
        bishops = [sq for p, sq in men if p == "B"]
        if len(bishops) == 2 and (sum(bishops[0]) + sum(bishops[1])) % 2 == 0:
            continue  # two bishops of one colour cannot mate
        if sound(squares[0], squares[1], men):
            return fen_of(rng.random() < 0.5, squares[0], squares[1], men)


def generate(seed):
    rng = random.Random(seed)
    lines = ["# Won endings of a bare king, the strong side to move: made by",
             f"# tools/match/mating_endings.py generate --seed {seed}"]
    for pieces in ["Q"] * 7 + ["R"] * 7 + ["BB"] * 6:
        lines.append("fen " + random_position(rng, pieces))
    lines += ["fen " + fen for fen in FIXED_BISHOP_KNIGHT]
    for _ in range(10 - len(FIXED_BISHOP_KNIGHT)):
        lines.append("fen " + random_position(rng, "BN"))
    return lines


def ending_of(fen):
    men = "".join(sorted(c.upper() for c in fen.split()[0] if c.isalpha() and c not in "Kk"))
    return {"Q": "KQvK", "R": "KRvK", "BB": "KBBvK", "BN": "KBNvK"}.get(men, "K" + men + "vK")


def play_one(args, fen, index):
    strong_white = fen.split()[1] == "w"
    white, black = (args.engine, args.opponent) if strong_white else (args.opponent, args.engine)
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as opening:
        opening.write("fen " + fen + "\n")
    record = f"{args.record}.{index}" if args.record else None
    command = [args.match, "--games", "1", "--tc", args.tc, "--no-adjudication", "--openings", opening.name]
    if record:
        command += ["--record", record]
    command += [white, black]
    try:
        output = subprocess.run(command, capture_output=True, text=True, check=False).stdout
    finally:
        os.unlink(opening.name)
    game = re.search(r"^game +1 .*$", output, re.M)
    line = game.group(0) if game else "no game: " + output.strip()[-200:]
    won = bool(game) and ((" 1-0 " in line) if strong_white else (" 0-1 " in line))
    moves = ""
    if record and os.path.exists(record):
        with open(record) as recorded:
            moves = recorded.read().strip()
        os.unlink(record)
    return index, fen, won, line, moves


def play(args):
    with open(args.positions) as positions:
        fens = [line.split(None, 1)[1].strip() for line in positions if line.startswith("fen ")]
    tally = {}
    results = []
    with concurrent.futures.ThreadPoolExecutor(args.concurrency) as pool:
        for index, fen, won, line, moves in pool.map(lambda job: play_one(args, *job), zip(fens, range(len(fens)))):
            print(f"{index + 1:2d} {ending_of(fen):6s} {'mate' if won else 'NOT WON':7s} {fen}  | {line}", flush=True)
            done, total = tally.get(ending_of(fen), (0, 0))
            tally[ending_of(fen)] = (done + won, total + 1)
            results.append((index, fen, won, moves))
    for ending, (done, total) in sorted(tally.items()):
        print(f"{ending}: {done} of {total} mated")
    if args.record:
        with open(args.record, "a") as record:
            for index, fen, won, moves in sorted(results):
                record.write(moves + "\n")
    return 0 if all(won for _, _, won, _ in results) else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    make = sub.add_parser("generate")
    make.add_argument("--seed", type=int, default=20240601)
    make.add_argument("--out", default="-")
    run = sub.add_parser("play")
    run.add_argument("--engine", required=True)
    run.add_argument("--opponent", required=True)
    run.add_argument("--positions", default=os.path.join(os.path.dirname(__file__), "../../data/mating_endings.txt"))
    run.add_argument("--tc", default="1/mv")
    run.add_argument("--concurrency", type=int, default=4)
    run.add_argument("--match", default="velkor_match")
    run.add_argument("--record")
    args = parser.parse_args()
    if args.command == "generate":
        text = "\n".join(generate(args.seed)) + "\n"
        if args.out == "-":
            sys.stdout.write(text)
        else:
            with open(args.out, "w") as out:
                out.write(text)
        return 0
    return play(args)


if __name__ == "__main__":
    sys.exit(main())
