#!/bin/sh
# Plays Velkor against Fairy-Max under the real xboard, headless, and checks
# every saved game: it must end on the board (mate, stalemate, a draw rule,
# a resignation or an adjudicated draw), never by a time forfeit, an illegal
# move, a false claim, a crash or a disconnection. xboard writes the reason in
# the last comment of each game.
#   sh tools/ci/xboard_match.sh VELKOR BOOK GAMES TC INC MPS [OUTDIR]
# TC is xboard's base time (minutes, or minutes:seconds), INC the increment in
# seconds, MPS the moves per session (0 for the whole game). With
# VELKOR_PROTOCOL=uci, xboard runs Velkor as a UCI engine through polyglot;
# VELKOR_XBOARD_ARGS adds xboard options (for example "-smpCores 2
# -defaultHashSize 64", which xboard sends to both engines as "cores" and
# "memory"; "-firstOptions Search=Modern" for an option of Velkor's; "-lpf
# FILE -lpi -2" to play each position of a file of FENs with both colours).
# VARIANT=fischerandom plays Chess960, from a new random start position each
# game; VELKOR_OPPONENT names another xboard engine than Fairy-Max (which
# plays no Chess960), such as a second Velkor. Matches can run side by side: each xboard has an X server of its own, the
# first free display from VELKOR_XVFB_SERVERNUM on (99 unless given), so
# that matches started at once can be given numbers far apart.
# xboard writes what it read of each engine's thinking into the PGN; every
# move Velkor searched must carry it ("{score/depth time}"), and the PGN must
# name the engine as it names itself.
set -eu
velkor=$(realpath "$1")
book=$(realpath "$2")
games=$3
tc=$4
inc=$5
mps=$6
out=${7:-$(mktemp -d /tmp/velkor-xboard-XXXXXX)}
PATH=$PATH:/usr/games
mkdir -p "$out/velkor"
# xboard takes any -inc, even 0, as an increment control and then ignores -mps.
if [ "$mps" -gt 0 ]; then clock="-mps $mps"; else clock="-inc $inc"; fi
protocol=
if [ "${VELKOR_PROTOCOL:-xboard}" = uci ]; then protocol=-fUCI; fi
name=$("$velkor" --version)
cp "$book" "$out/velkor/Velkor.book"
pgn=$out/games.pgn
rm -f "$pgn"

# Fairy-Max checks its clock only between iterations, so at fast controls one
# deep iteration can cost it the game on time. Held to a shallow depth it
# answers in a blink and cannot flag; every game then turns on Velkor's own
# clock handling, and the match stays short.
opponent_init='new\nrandom\nsd 5\n'

# xboard stays up after the match when it has no window to close, so the
# script waits for its final score line and then ends it. Fairy-Max 5.0b
# crashes about every other time it is sent a word it does not know
# ("computer") before its first search, so it is not told it plays an engine.
opponent=${VELKOR_OPPONENT:-fairymax}
# Another engine gets a folder of its own, for its files beside Velkor's.
opponent_dir=.
if [ -n "${VELKOR_OPPONENT:-}" ]; then mkdir -p "$out/opponent"; opponent_dir=$out/opponent; fi
(cd "$out" && exec xvfb-run -n "${VELKOR_XVFB_SERVERNUM:-99}" -a xboard -noGUI -saveSettingsOnExit false \
  -fcp "$velkor" -fd "$out/velkor" $protocol -scp "$opponent" -sd "$opponent_dir" \
  -secondInitString "$opponent_init" -secondComputerString "" \
  ${VARIANT:+-variant "$VARIANT"} -mg "$games" -tc "$tc" $clock -ponder -sgf "$pgn" \
  -autoCallFlag true -testClaims true -adjudicateDrawMoves 200 \
  -pgnExtendedInfo true -popupExitMessage false -popupMoveErrors false -debug ${VELKOR_XBOARD_ARGS:-}) \
  >"$out/xboard.out" 2>&1 &
xboard_pid=$!
. "$(dirname "$0")/xboard_wait.sh"
await_match "$out" "$xboard_pid" $(( games * 300 ))
cat "$out/xboard.out"

if [ ! -s "$pgn" ]; then
  echo "no games were saved (see $out)"
  exit 1
fi
# One line per game: its result and the last comment before the result.
awk '
  /^\[Result / { result = $2; gsub(/[]"]/, "", result) }
  /^\[/ { next }
  { text = text " " $0 }
  /(1-0|0-1|1\/2-1\/2|\*)[ \t]*$/ && !/^\[/ {
    n = split(text, parts, "{")
    last = parts[n]; sub(/}.*/, "", last)
    print result "\t" last
    text = ""
  }
' "$pgn" > "$out/endings.txt"
cat "$out/endings.txt"
thinking=0
python3 "$(dirname "$0")/check_thinking_comments.py" "$pgn" "$name" || thinking=1
count=$(wc -l < "$out/endings.txt")
bad=$(grep -ciE '\*|time|forfeit|illegal|false|disconnect|crash|exit|abort|invalid|error' "$out/endings.txt" || true)
echo "games: $count of $games, badly ended: $bad"
[ "$count" -eq "$games" ] && [ "$bad" -eq 0 ] && [ "$thinking" -eq 0 ]
