/*
 * Turns stored games into a table of positions, one line per ply. Each game that passed the check
 * is played again from the position on the board, and a line is written before its move is made,
 * so that it shows the position the move was played in. The replay is undone whether it finishes
 * or throws, which leaves the board ready for the next game.
 */
#include "gamefiles/positiondb.h"

#include <cstdio>
#include <fstream>

#include "board/fen.h"
#include "board/log.h"
#include "board/makemove.h"
#include "board/notation.h"
#include "board/position.h"
#include "book/positionsetup.h"
#include "gamefiles/checkedgames.h"
#include "gamefiles/replay.h"

namespace {

GameRecord PositionRecord;

void PlayStoredMoves(GameRecord& record, std::ostream& output, int count) {
  for (int ply = 1; ply <= count && ply <= PlyCount(record); ++ply) {
    WritePositionLine(record, output, ply);
    // The converter has replayed the game already; this guards the board
    // against a damaged record from any other caller.
    if (!GameMoveIsSound(record.moves[ply]) || !ReplayMove(record.moves[ply])) throw "WRONG MOVE";
  }
}

}  // namespace

void WritePositionLine(GameRecord& record, std::ostream& output, int ply) {
  char fen[128];
  WriteFen(fen);
  for (char* c = fen; *c; ++c)
    if (*c == ' ') *c = '\t';
  MoveToText(record.text, record.moves[ply]);
  char line[256];
  // The key is printed as signed: one with all bits set gives -1.
  const int length = std::snprintf(line, sizeof line, "%d\t%c\t%s\t%s\t%lld\n", ply, record.resultCode, fen,
                                   record.text, static_cast<long long>(static_cast<std::int64_t>(HashKey)));
  output.write(line, length);
}

void WritePositions(GameRecord& record, std::ostream& output, int count) {
  // The cap only bounds the loop; PlyCount ends it at the game's own length.
  if (count <= 0 || count > GameMaxPlies) count = GameMaxPlies;
  BeginReplay();
  try {
    PlayStoredMoves(record, output, count);
  } catch (...) {
    // Without this a throw would leave CurrentPly in the replay stack and the board in mid-game.
    EndReplay(record.moves);
    throw;
  }
  EndReplay(record.moves);
}

bool ConvertGameToPositions(const char* gameName, const char* dbName) {
  std::ifstream input(gameName, std::ios::binary);
  if (!input) {
    PrintLine("Cannot open GAME input file: '%s'\n", gameName);
    return false;
  }
  std::ofstream output(dbName, std::ios::app);
  if (!output) {
    PrintLine("Cannot create DB output file: '%s'\n", dbName);
    return false;
  }
  // A replay starts from whatever is on the board, so this has to come before the first game.
  SetPosition(StartPositionText, false);
  ConversionCounts counts;
  try {
    while (ReadCheckedGame(PositionRecord, input, gameName, counts)) {
      WritePositions(PositionRecord, output, 0);
      ++counts.converted;
    }
  } catch (const char* message) {
    PrintLine("ERROR: %s\n", message);
    PrintLine("converted: %d games.\n", counts.converted);
    return false;
  }
  PrintLine("OK\n");
  PrintLine("converted: %d games.\n", counts.converted);
  return true;
}
