// FEN and EPD text, as "setboard" passes it, into the position setup: an
// accepted text gives a consistent position that survives being written back
// and read again, and every move generated there makes and unmakes exactly,
// in standard chess and in Chess960.
#include <cstddef>
#include <cstdint>
#include <string>

#include "board/castling.h"
#include "board/makemove.h"
#include "book/positionsetup.h"
#include "movegen/generators.h"
#include "position_check.h"

using namespace fuzzcheck;

namespace {

ScoredMove Moves[2048];

void RequireMovesUndoExactly() {
  const ScoredMove* end = MoveGenerators[GenerateAll + SideToMove](Moves, *CurrentPly);
  const PositionImage before = TakeImage();
  for (const ScoredMove* entry = Moves; entry < end; ++entry) {
    Require(GameMoveIsSound(entry->move), "generated move unsound");
    SaveSnapshot(CurrentPly);
    MakeMove(entry->move, CurrentPly);
    UnmakeMove(entry->move, CurrentPly);
    RequireUnchanged(before, "make and unmake");
  }
}

// One text in standard chess and in Chess960, whose castling fields read
// differently.
void CheckText(const std::string& text) {
  const bool accepted = SetPosition(text.c_str(), false);
  if (!PositionValid) return;
  RequireConsistentSetup();
  (void)accepted;  // an unreadable EPD move refuses the text but keeps the position
  RequireMovesUndoExactly();
  char fen[128];
  WriteFen(fen);
  const std::uint64_t key = HashKey;
  const CastleRights castling = Castling;
  Require(SetPosition(fen, false), "written FEN refused");
  Require(HashKey == key && Castling == castling, "written FEN gives another position");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EnsureTables();
  // "setboard" passes at most 254 characters.
  const std::string text(reinterpret_cast<const char*>(data), size < 254 ? size : 254);
  for (CastlingNotation notation : {CastlingNotation::Standard, CastlingNotation::KingTakesRook}) {
    GameNotation = notation;
    CheckText(text);
  }
  GameNotation = CastlingNotation::Standard;
  return 0;
}
