/*
 * Pulls records from a stream until one replays legally from first move to last, counting and
 * reporting those that fail.
 */
#include "gamefiles/checkedgames.h"

#include "board/log.h"
#include "gamefiles/replay.h"

bool StoredGameIsLegal(const GameRecord& record) {
  if (PlyCount(record) == 0) return false;  // pgn2game never stores a game without moves
  BeginReplay();
  bool legal = true;
  for (int ply = 1; legal && ply <= PlyCount(record); ++ply) {
    const Move move = record.moves[ply];
    // The king test comes last because it judges the position after the move is played.
    legal = IsGeneratedMove(move, false) && ReplayMove(move) && !ReplayedMoveExposesKing(move);
  }
  EndReplay(record.moves);
  return legal;
}

bool ReadCheckedGame(GameRecord& record, std::istream& input, const char* gameName, ConversionCounts& counts) {
  while (ReadGame(record, input)) {
    if (StoredGameIsLegal(record)) return true;
    ++counts.skipped;
    // After 3 converted games, the second skipped one is reported as game 5.
    PrintLine("Warning: game %d (skipped) file: %s\n", counts.converted + counts.skipped, gameName);
  }
  return false;
}
