#!/bin/sh
# velkor_match in Chess960 against the real engine: the start positions of
# the openings file all playable, and four games from two of them, each
# engine told UCI_Chess960 and every game ending by a rule of chess, none by
# an illegal move or another fault.
#   match_chess960_check.sh VELKOR_MATCH VELKOR OPENINGS
set -eu
match=$(realpath "$1")
velkor=$(realpath "$2")
openings=$(realpath "$3")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
"$match" --chess960 --check-openings "$openings"
grep '^fen' "$openings" | head -n 2 > two.txt
cat > heard.sh <<EOT
#!/bin/sh
tee -a "$dir/heard.txt" | "$velkor"
EOT
chmod +x heard.sh
"$match" --chess960 --no-adjudication --games 4 --tc 2+0.02 --openings two.txt ./heard.sh "$velkor:Search=Modern" \
  > match.txt
cat match.txt
games=$(grep -c -E '^game +[0-9]' match.txt || true)
[ "$games" -eq 4 ] || { echo "expected 4 games, found $games"; exit 1; }
sound=$(grep -c -E '^game .*\((mate|stalemate|repetition|fifty moves|material|adjudicated after 400 plies), [0-9]+ plies\)$' \
  match.txt || true)
[ "$sound" -eq 4 ] || { echo "a game ended by a fault"; exit 1; }
grep -q '^setoption name UCI_Chess960 value true' heard.txt || { echo "the engine was never told UCI_Chess960"; exit 1; }
echo "Chess960: four sound games"
