#!/usr/bin/env python3
"""Adds up the games of one or more velkor_match runs between the same two
engines (their "game" lines, also of a run stopped before its end) and prints
the first engine's score with its Elo difference and 95 % interval, from the
games and from the complete pairs of games (the two colours of one opening).

  python3 tools/match/match_totals.py RUN.txt [RUN.txt ...]

In each run the first engine is the one that has White in its game 1.
"""
import math
import re
import sys

GAME = re.compile(r"^game\s+(\d+)\s+(\S+) - (\S+)\s+(1-0|0-1|1/2-1/2)")


def elo(score):
    score = min(max(score, 1e-6), 1 - 1e-6)
    return -400 * math.log10(1 / score - 1)


def interval(points, outcomes):
    """Mean score and its 95 % interval in Elo over outcomes of the given points."""
    n = sum(outcomes)
    mean = sum(p * k for p, k in zip(points, outcomes)) / n
    var = sum(k * (p - mean) ** 2 for p, k in zip(points, outcomes)) / n
    margin = 1.96 * math.sqrt(var / n)
    return mean, elo(mean), elo(mean - margin), elo(mean + margin)


def main():
    first = None
    wins = losses = draws = 0
    penta = [0] * 5
    for path in sys.argv[1:]:
        lines = [match.groups() for match in map(GAME.match, open(path)) if match]
        run_first = next((white for number, white, _, _ in lines if number == "1"), None)
        if run_first is None:
            sys.exit("%s: no game 1" % path)
        first = first or run_first
        games = {}
        for number, white, black, result in lines:
            own = {"1-0": 1.0, "0-1": 0.0, "1/2-1/2": 0.5}[result]
            games[int(number)] = own if white == run_first else 1 - own
        for score in games.values():
            wins += score == 1
            losses += score == 0
            draws += score == 0.5
        for number, score in games.items():
            if number % 2 == 1 and number + 1 in games:
                penta[int(round(2 * (score + games[number + 1])))] += 1
    n = wins + losses + draws
    mean, e, low, high = interval([1, 0, 0.5], [wins, losses, draws])
    print("%s: %d games, +%d -%d =%d, %.1f %%, Elo %+.0f [%+.0f, %+.0f]" %
          (first, n, wins, losses, draws, 100 * mean, e, low, high))
    pairs = sum(penta)
    if pairs:
        _, e, low, high = interval([0, 0.25, 0.5, 0.75, 1], penta)
        print("%d complete pairs, pentanomial %s: Elo %+.0f [%+.0f, %+.0f]" % (pairs, penta, e, low, high))


if __name__ == "__main__":
    main()
