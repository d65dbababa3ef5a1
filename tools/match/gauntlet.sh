#!/bin/sh
# Plays Velkor against another engine under the real xboard, headless, and
# prints Velkor's score with its Elo difference and 95 % interval, and how
# every game ended. Velkor plays with its book; the colours alternate.
#   sh tools/match/gauntlet.sh VELKOR BOOK OPPONENT GAMES TC MPS [OUTDIR]
# OPPONENT is an xboard engine's command (phalanx, hoichess, ...), or
# "uci:COMMAND" for a UCI engine, which xboard runs through polyglot (toga2,
# glaurung). TC is xboard's base time (minutes, or minutes:seconds), MPS the
# moves per session. VELKOR_OPTIONS sets Velkor's options, comma-separated
# without blanks (for example "Search=Modern"); OPPONENT_OPTIONS the
# opponent's, as xboard's -secondOptions takes them (for a UCI engine through
# polyglot, "UCI_LimitStrength=true,UCI_Elo=2600"); VELKOR_CORES the threads
# of both (xboard's -smpCores, 1 unless given); VARIANT=fischerandom plays
# Chess960 from a new random start position each game. Every game should end on the board or by adjudication: the games
# Velkor lost on time, by an illegal move or by a crash are counted and shown,
# and apart from them those the opponent lost so.
set -eu
velkor=$(realpath "$1")
book=$(realpath "$2")
opponent=$3
games=$4
tc=$5
mps=$6
out=${7:-$(mktemp -d /tmp/velkor-gauntlet-XXXXXX)}
PATH=$PATH:/usr/games
mkdir -p "$out/velkor" "$out/opponent"
cp "$book" "$out/velkor/Velkor.book"
pgn=$out/games.pgn
rm -f "$pgn"
# Velkor's options go with each game's first words, after "new".
velkor_init='new\nrandom\n'
for option in $(echo "${VELKOR_OPTIONS:-}" | tr ',' ' '); do velkor_init="${velkor_init}option $option\n"; done
second_protocol=
case $opponent in
  uci:*) opponent=${opponent#uci:}; second_protocol=-sUCI ;;
esac

# Neither engine ponders: xboard's own default lets both ponder, which on a
# machine with no core to spare starves whichever engine is on move. The
# opponent keeps its own book. A game that both engines score beyond 10 pawns
# for 6 moves is adjudicated, as rating lists do.
(cd "$out" && exec xvfb-run -a xboard -noGUI -saveSettingsOnExit false \
  -fcp "$velkor" -fd "$out/velkor" -firstInitString "$velkor_init" \
  -scp "$opponent" -sd "$out/opponent" $second_protocol -secondOptions "${OPPONENT_OPTIONS:-}" \
  ${VARIANT:+-variant "$VARIANT"} -mg "$games" -tc "$tc" -mps "$mps" -smpCores "${VELKOR_CORES:-1}" -defaultHashSize 64 -xponder \
  -autoCallFlag true -testClaims true -adjudicateDrawMoves 200 -adjudicateLossThreshold -1000 \
  -sgf "$pgn" -pgnExtendedInfo true -popupExitMessage false -popupMoveErrors false) \
  >"$out/xboard.out" 2>&1 &
xboard_pid=$!
. "$(dirname "$0")/../ci/xboard_wait.sh"
await_match "$out" "$xboard_pid" $(( games * 400 ))

python3 - "$pgn" "$("$velkor" --version)" <<'EOF'
import math, re, sys
pgn, name = sys.argv[1], sys.argv[2]
text = open(pgn, encoding="latin-1").read()
games = re.split(r"\n(?=\[Event )", text.strip())
wins = losses = draws = 0
bad = []     # Velkor's games lost by a fault: on time, an illegal move, a crash
theirs = []  # the opponent's
for game in games:
    white = re.search(r'\[White "([^"]*)"', game).group(1)
    result = re.search(r'\[Result "([^"]*)"', game).group(1)
    comments = re.findall(r"\{([^}]*)\}", game)
    ending = comments[-1] if comments else ""
    if result == "1/2-1/2":
        draws += 1
    elif (result == "1-0") == (white == name):
        wins += 1
    elif result in ("1-0", "0-1"):
        losses += 1
    lost = result == ("0-1" if white == name else "1-0")
    faulty = re.search(r"time|forfeit|illegal|false|disconnect|crash|exit|abort|invalid|error", ending, re.I)
    if result == "*" or (faulty and lost):
        bad.append((white, result, ending))
    elif faulty:
        theirs.append((white, result, ending))
n = wins + losses + draws
score = (wins + draws / 2) / n if n else 0
def elo(p):
    p = min(max(p, 1e-6), 1 - 1e-6)
    return -400 * math.log10(1 / p - 1)
var = ((wins * (1 - score) ** 2 + losses * score ** 2 + draws * (0.5 - score) ** 2) / n) if n else 0
margin = 1.96 * math.sqrt(var / n) if n else 0
print("games %d: +%d -%d =%d, score %.1f %%, Elo %+.0f [%+.0f, %+.0f]" %
      (n, wins, losses, draws, 100 * score, elo(score), elo(score - margin), elo(score + margin)))
print("lost by a fault of Velkor's: %d" % len(bad))
for white, result, ending in bad:
    print("  %s (white %s): %s" % (result, white, ending))
print("won by a fault of the opponent's: %d" % len(theirs))
for white, result, ending in theirs:
    print("  %s (white %s): %s" % (result, white, ending))
EOF
