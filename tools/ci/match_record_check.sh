#!/bin/sh
# The games a match records can be read back: two short games through
# velkor_match --record, each a line of moves, a result and the scores, which tune_eval
# replays without a move it cannot play; and label_positions.py scores their
# positions again with a reference engine (Velkor itself here, at a shallow
# depth) into games tune_eval reads the same way.
#   match_record_check.sh VELKOR_MATCH VELKOR TUNE_EVAL
set -eu
labeller="$(cd "$(dirname "$0")/../tune" && pwd)/label_positions.py"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
"$1" --games 2 --tc 2+0.02 --record games.txt "$2:Search=Modern" "$2" > match.txt
results=$(grep -c -E '^([a-h][1-8][a-h][1-8][qrbn]? )+(1-0|0-1|1/2-1/2)( (-?[0-9]+|[?]))+$' games.txt || true)
[ "$results" -eq 2 ] || { echo "expected 2 recorded games, found $results:"; cat games.txt; exit 1; }
"$3" games.txt 2> tune.txt > /dev/null || true
grep -q "^2 games (0 unreadable)" tune.txt || { cat tune.txt; exit 1; }
python3 "$labeller" games.txt labelled.txt --engine "$2" --depth 2 --workers 1 > /dev/null
for line in 1 2; do
  recorded=$(sed -n "${line}p" games.txt | sed -E 's/ (1-0|0-1|1[/]2-1[/]2) .*//')
  relabelled=$(sed -n "${line}p" labelled.txt | sed -E 's/ (1-0|0-1|1[/]2-1[/]2) .*//')
  [ "$recorded" = "$relabelled" ] || { echo "game $line's moves changed in labelling"; exit 1; }
  # Sixteen plies of opening unscored, then a score for every position.
  sed -n "${line}p" labelled.txt | sed -E 's/.* (1-0|0-1|1[/]2-1[/]2) //' | tr ' ' '\n' > scores.txt
  [ "$(head -16 scores.txt | grep -c -v '^[?]$' || true)" -eq 0 ] || { echo "game $line: opening scored"; exit 1; }
  [ "$(tail -n +17 scores.txt | grep -c -v -E '^-?[0-9]+$' || true)" -eq 0 ] || { echo "game $line: unscored positions"; exit 1; }
  # White's view, as the record's: a score that keeps its sign from one ply
  # to the next, not one that turns with the side to move.
  flips=$(tail -n +17 scores.txt | awk 'prev != "" && prev * $1 < 0 { f++ } { prev = $1 } END { print f + 0 }')
  plies=$(tail -n +17 scores.txt | wc -l)
  [ $((2 * flips)) -lt "$plies" ] || { echo "game $line: $flips of $plies scores turn sign with the side to move"; exit 1; }
done
"$3" labelled.txt --search-weight 1 2> tune.txt > /dev/null || true
grep -q "^2 games (0 unreadable)" tune.txt || { cat tune.txt; exit 1; }
echo "2 games recorded, labelled and replayed"
