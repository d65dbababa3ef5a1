#!/bin/sh
# velkor_match with pondering and set-up positions, against the real engine:
# two games from a FEN line (with moves after it) in which both engines
# ponder, seen through a wrapper that keeps what the engine was told; then two
# games against an engine that never hears "stop", which the referee must
# find stalled after stop instead of waiting for it.
#   match_ponder_check.sh VELKOR_MATCH VELKOR
set -eu
match=$(realpath "$1")
velkor=$(realpath "$2")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
fen="8/8/8/2k5/8/8/3P4/3K4 w - - 0 1"
echo "fen $fen moves d1e2 c5d4" > openings.txt
"$match" --check-openings openings.txt
cat > heard.sh <<EOF
#!/bin/sh
tee -a "$dir/heard.txt" | "$velkor"
EOF
cat > deaf.sh <<EOF
#!/bin/sh
grep --line-buffered -v '^stop\$' | "$velkor"
EOF
chmod +x heard.sh deaf.sh

"$match" --ponder --no-adjudication --games 2 --tc 40/2 --openings openings.txt --record games.txt \
  ./heard.sh "$velkor:Search=Modern" > match.txt
cat match.txt
games=$(grep -c -E '^game +[0-9]' match.txt || true)
[ "$games" -eq 2 ] || { echo "expected 2 games, found $games"; exit 1; }
# Every game ends by a rule of chess, none by a fault.
sound=$(grep -c -E '^game .*\((mate|stalemate|repetition|fifty moves|material|adjudicated after 400 plies), [0-9]+ plies\)$' \
  match.txt || true)
[ "$sound" -eq 2 ] || { echo "a game ended by a fault"; exit 1; }
for said in "setoption name Ponder value true" "position fen $fen moves d1e2 c5d4" "go ponder wtime"; do
  grep -q "^$said" heard.txt || { echo "the engine was never told \"$said\""; exit 1; }
done
grep -q -E '^(ponderhit|stop)$' heard.txt || { echo "no pondering was ended"; exit 1; }
[ "$(grep -c "^fen $fen moves d1e2 c5d4 " games.txt)" -eq 2 ] || { echo "records lack their FEN:"; cat games.txt; exit 1; }

# From a middlegame, against the other search, some reply surely differs
# from the one the deaf engine ponders on.
echo "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6" > middlegame.txt
"$match" --ponder --games 2 --tc 1+0.01 --openings middlegame.txt ./deaf.sh "$velkor:Search=Modern" > deaf.txt
cat deaf.txt
stalled=$(grep -c '^game .*(./deaf.sh stalled after stop' deaf.txt || true)
[ "$stalled" -eq 2 ] || { echo "the engine deaf to stop was not found stalled in both games"; exit 1; }
echo "pondering and set-up positions: sound games, and a stall after stop caught"
