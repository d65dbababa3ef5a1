#!/usr/bin/env python3
"""Checks the games xboard saved with -pgnExtendedInfo: the engine named NAME
must be named so in the tags, and once it has left its opening book, every
move it played must carry xboard's comment of its thinking ("{score/depth
time}"); a game from a set-up position may start with Black's move, or end
before the engine had one to make. Prints one line per game; exits 1 if any
game falls short.

  python3 tools/ci/check_thinking_comments.py GAMES.pgn NAME
"""
import re
import sys

THINKING = re.compile(r"^[+-]?\d+\.\d+/\d+( [\d.:]+)?$")
TOKEN = re.compile(r"\{[^}]*\}|\S+")
MOVE_NUMBER = re.compile(r"^\d+\.+$")
RESULT = {"1-0", "0-1", "1/2-1/2", "*"}


def games(text):
    """Yields (tags, movetext) for each game of the file."""
    tags, moves = {}, []
    for line in text.splitlines():
        match = re.match(r'^\[(\w+) "(.*)"\]$', line.strip())
        if match:
            if moves:
                yield tags, " ".join(moves)
                tags, moves = {}, []
            tags[match.group(1)] = match.group(2)
        elif line.strip():
            moves.append(line.strip())
    if moves:
        yield tags, " ".join(moves)


def moves_with_comments(movetext):
    """The moves in order, each with the comments that follow it."""
    played = []
    for token in TOKEN.findall(movetext):
        if token.startswith("{"):
            if played:
                played[-1][1].append(token[1:-1].strip())
        elif not MOVE_NUMBER.match(token) and token not in RESULT:
            number = re.match(r"^\d+\.+(.+)$", token)
            played.append([number.group(1) if number else token, []])
    return played


def check(tags, movetext, name):
    # A game from a set-up position with Black to move starts with Black's move.
    black_first = tags.get("FEN", "").split()[1:2] == ["b"]
    if tags.get("White") == name:
        parity = 1 if black_first else 0
    elif tags.get("Black") == name:
        parity = 0 if black_first else 1
    else:
        return "no player is named %r (White %r, Black %r)" % (name, tags.get("White"), tags.get("Black"))
    own = moves_with_comments(movetext)[parity::2]
    if not own:
        return ""  # the game ended before the engine had a move to make
    out_of_book, missing, commented = False, [], 0
    for number, (move, comments) in enumerate(own, 1):
        thought = any(THINKING.match(comment) for comment in comments)
        out_of_book = out_of_book or thought
        commented += thought
        if out_of_book and not thought:
            missing.append("%d.%s" % (number, move))
    if commented == 0:
        return "no move carries a thinking comment"
    if missing:
        return "searched moves without a thinking comment: " + " ".join(missing)
    return ""


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8", errors="replace") as pgn:
        text = pgn.read()
    failures = 0
    for index, (tags, movetext) in enumerate(games(text), 1):
        problem = check(tags, movetext, sys.argv[2])
        failures += bool(problem)
        print("game %d: %s" % (index, problem or "every searched move carries its thinking"))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
