#!/bin/sh
# Writes the sets of won and drawn endings of three and four pieces that the
# tablebase matches play (data/tablebase_wins.txt, data/tablebase_draws.txt):
# random positions, picked with fixed seeds, whose results the tables give
# for the side to move.
#   sh tools/tablebases/make_ending_sets.sh PICK_ENDINGS TABLES
set -eu
pick=$1
tables=$2
cd "$(dirname "$0")/../.."
write_set() {
  out=$1; result=$2; shift 2
  {
    echo "# Random $result endings of three and four pieces for the side to move, by the"
    echo "# Syzygy tables (tools/tablebases/make_ending_sets.sh); \"fen\" lines for"
    echo "# velkor_match --openings."
    seed=1
    for material in "$@"; do
      "$pick" "$tables" "${material%:*}" "${material#*:}" "$seed" "$result" |
        awk '{ print "fen " $1 " " $2 " " $3 " " $4 " " $5 " " $6 }'
      seed=$((seed + 1))
    done
  } > "$out"
}
write_set data/tablebase_wins.txt win KQvK:3 KRvK:3 KBBvK:3 KBNvK:5 KQvKR:3 KQvKN:2 KQvKB:2 KPvK:3 KRPvK:2 KQvKP:2 KPPvK:2
write_set data/tablebase_draws.txt draw KRvKR:4 KQvKQ:4 KBvKP:3 KNvKP:3 KPvK:2 KRvKB:2 KRvKN:2
