#!/bin/sh
# The games a match records can be read back: two short games through
# velkor_match --record, each a line of moves, a result and the scores, which tune_eval
# replays without a move it cannot play.
#   match_record_check.sh VELKOR_MATCH VELKOR TUNE_EVAL
set -eu
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
"$1" --games 2 --tc 2+0.02 --record games.txt "$2:Search=Modern" "$2" > match.txt
results=$(grep -c -E '^([a-h][1-8][a-h][1-8][qrbn]? )+(1-0|0-1|1/2-1/2)( (-?[0-9]+|[?]))+$' games.txt || true)
[ "$results" -eq 2 ] || { echo "expected 2 recorded games, found $results:"; cat games.txt; exit 1; }
"$3" games.txt 2> tune.txt > /dev/null || true
grep -q "^2 games (0 unreadable)" tune.txt || { cat tune.txt; exit 1; }
echo "2 games recorded and replayed"
