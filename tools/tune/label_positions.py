#!/usr/bin/env python3
"""Scores every position of recorded games with a stronger engine's search.

   label_positions.py GAMES OUT --engine PATH [--depth 10] [--workers 2] [--first-ply 16]

GAMES holds one game a line as "velkor_match --record" writes them: the
coordinate moves, the result, then a score for each position. OUT gets the
same games with each score replaced by the reference engine's, White's view
as the record's are, in centipawns ("?" before the first ply scored): fed to
tune_eval with --search-weight near 1, the evaluation is fitted to the
reference's judgement of each position rather than to the results alone,
which say little of any one position. Mates count as a clear win.
"""
import argparse
import multiprocessing
import subprocess

RESULTS = ("1-0", "0-1", "1/2-1/2")
MATE_SCORE = 1500


def engine_score(engine, moves, depth):
    engine.stdin.write("position startpos moves %s\ngo depth %d\n" % (" ".join(moves), depth))
    engine.stdin.flush()
    score = None
    while True:
        words = engine.stdout.readline().split()
        if not words:
            raise RuntimeError("the reference engine stopped")
        if words[0] == "bestmove":
            return score
        if "score" in words:
            at = words.index("score")
            kind, value = words[at + 1], int(words[at + 2])
            if "lowerbound" in words or "upperbound" in words:
                continue
            score = value if kind == "cp" else (MATE_SCORE if value > 0 else -MATE_SCORE)


def start(path):
    engine = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
    engine.stdin.write("uci\nsetoption name Threads value 1\nsetoption name Hash value 16\nisready\n")
    engine.stdin.flush()
    while engine.stdout.readline().strip() != "readyok":
        pass
    return engine


# Each worker keeps one engine for all its games.
worker_engine = None


def start_worker(path):
    global worker_engine
    worker_engine = start(path)


def label_game(args):
    line, depth, first_ply = args
    words = line.split()
    cut = next((i for i, w in enumerate(words) if w in RESULTS), None)
    if cut is None:
        return None
    moves = words[:cut]
    worker_engine.stdin.write("ucinewgame\n")
    scores = []
    for ply in range(len(moves)):
        if ply < first_ply:
            scores.append("?")
            continue
        score = engine_score(worker_engine, moves[:ply], depth)
        # The engine speaks for the side to move; Black moves on odd plies.
        scores.append("?" if score is None else str(score if ply % 2 == 0 else -score))
    return " ".join(moves + [words[cut]] + scores)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("games")
    parser.add_argument("out")
    parser.add_argument("--engine", required=True)
    parser.add_argument("--depth", type=int, default=10)
    parser.add_argument("--workers", type=int, default=2)
    parser.add_argument("--first-ply", type=int, default=16)
    options = parser.parse_args()
    with open(options.games) as games:
        lines = [line for line in games if line.strip()]
    jobs = [(line, options.depth, options.first_ply) for line in lines]
    with multiprocessing.Pool(options.workers, start_worker, (options.engine,)) as pool, open(options.out, "w") as out:
        for done, labelled in enumerate(pool.imap(label_game, jobs, chunksize=4), 1):
            if labelled:
                out.write(labelled + "\n")
            if done % 100 == 0:
                print("%d of %d games" % (done, len(jobs)), flush=True)


if __name__ == "__main__":
    main()
