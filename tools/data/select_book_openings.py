#!/usr/bin/env python3
"""Picks the lines of the default opening book from an ECO classification PGN
(the eco.pgn that comes with pgn-extract) and writes them as a PGN file.

Only main openings are taken, by family, the longest lines of each family
first. No line starts with a doubtful first move or reply, and no line named
for a gambit, a trap or a mate is taken (the Queen's Gambit is named QGD and
QGA there, so it stays). Usage:
    select_book_openings.py ECO.pgn OUT.pgn
"""
import re
import sys

# Family (the "Opening" tag) -> how many lines to take.
FAMILIES = [
    ("Ruy Lopez", 32), ("Sicilian", 40), ("French", 18), ("Caro-Kann", 12),
    ("Giuoco Piano", 8), ("Petrov", 6), ("Four knights", 5),
    ("Pirc", 6), ("Alekhine's defence", 5), ("Philidor", 4),
    ("QGD", 30), ("QGD Slav", 12), ("QGD semi-Slav", 12), ("QGA", 8),
    ("King's Indian", 25), ("Nimzo-Indian", 20), ("Queen's Indian", 10),
    ("Gruenfeld", 15), ("Benoni", 6), ("Dutch", 6), ("Catalan", 8),
    ("English", 20), ("Reti", 3),
]
SOUND_REPLIES = {
    "e4": {"e5", "c5", "e6", "c6", "d6", "g6", "Nf6", "d5"},
    "d4": {"d5", "Nf6", "e6", "g6", "f5"},
    "c4": {"e5", "c5", "Nf6", "e6", "c6", "g6"},
    "Nf3": {"d5", "Nf6", "c5", "g6"},
}
AVOIDED = ("gambit", "trap", "mate", "counter-attack", "sharp")
BOOK_PLIES = 16
MIN_PLIES = 8


def read_games(path):
    text = open(path, encoding="latin-1").read()
    text = re.sub(r"^\{.*?\}\s*", "", text, flags=re.S)
    for block in re.split(r"\n\s*\n(?=\[)", text):
        tags = dict(re.findall(r'\[(\w+) "([^"]*)"\]', block))
        movetext = " ".join(re.sub(r"\[.*?\]\n", "", block).split())
        moves = [t for t in movetext.split() if not re.match(r"^\d+\.$", t) and t != "*"]
        yield tags, movetext, moves


def acceptable(tags, moves):
    name = (tags.get("Opening", "") + " " + tags.get("Variation", "")).lower()
    if len(moves) < MIN_PLIES or moves[0] not in SOUND_REPLIES:
        return False
    if moves[1] not in SOUND_REPLIES[moves[0]]:
        return False
    return not any(word in name for word in AVOIDED)


def main(eco_path, out_path):
    games = [g for g in read_games(eco_path) if acceptable(g[0], g[2])]
    chosen, seen = [], set()
    for family, count in FAMILIES:
        lines = sorted((g for g in games if g[0].get("Opening") == family), key=lambda g: -len(g[2]))
        taken = 0
        for tags, movetext, moves in lines:
            key = tuple(moves[:BOOK_PLIES])
            if taken == count or key in seen:
                continue
            seen.add(key)
            chosen.append((tags, movetext))
            taken += 1
    with open(out_path, "w") as out:
        out.write("{ Velkor's default opening book: main lines of the ECO classification\n"
                  "  file distributed with pgn-extract, chosen by tools/data/select_book_openings.py. }\n\n")
        for tags, movetext in chosen:
            for name in ("ECO", "Opening", "Variation"):
                if name in tags:
                    out.write('[%s "%s"]\n' % (name, tags[name]))
            out.write('[Result "*"]\n\n')
            words, line = movetext.split(), ""
            for word in words:
                if len(line) + len(word) + 1 > 79:
                    out.write(line + "\n")
                    line = word
                else:
                    line = word if not line else line + " " + word
            out.write(line + "\n\n")
    print("%d lines written to %s" % (len(chosen), out_path))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
