#include "search/draw.h"

#include "board/position.h"
#include "board/zobrist.h"

namespace {

// Occurrences of key among the positions with the same side to move, from four
// plies below the given History index back to the last irreversible move. A
// History re-based in a long game may start above that move, so the scan also
// stops at the first entry.
int EarlierOccurrences(long top, std::uint64_t key, int limit) {
  long index = top - 4;
  if (index < 0) return 0;
  int count = 0;
  for (int counter = History[index].halfmoveClock; counter >= 0 && index >= 0; counter -= 2, index -= 2) {
    if (History[index].key == key && ++count >= limit) break;
  }
  return count;
}

bool NoMatingMaterial() { return TotalMaterial < 4 && !WhitePawns && !BlackPawns; }

}  // namespace

Move CheckDraw(int repetitions) {
  if (NoMatingMaterial()) return MoveNoMaterial;
  int clock = HistoryTop->halfmoveClock;
  if (clock < 4) return 0;
  if (clock > 99) return MoveFiftyMoves;
  long top = HistoryTop - History;
  if (EarlierOccurrences(top, HistoryTop->key, repetitions) >= repetitions) return MoveRepetition;
  return 0;
}

// Captures, pawn moves, castlings and promotions can never lead back to an
// earlier position; only a quiet piece move can.
int RepetitionRisk(Move move) {
  int from = MoveFrom(move);
  if (MoveKindOf(move) != Quiet || IsPawn(Board[from])) return 0;
  int clock = HistoryTop->halfmoveClock + 1;
  if (clock < 4) return 0;
  if (clock > 99) return 2;
  if (clock > 75) return 1;
  int piece = Board[from];
  std::uint64_t key = HashKey ^ Zobrist[piece][from] ^ Zobrist[piece][MoveTo(move)];
  long scratch = (HistoryTop - History) + 1;
  return EarlierOccurrences(scratch, key, 2);
}
