// Hostile PGN text and GAME bytes: the PGN reader and the GAME readers and
// writers either read a game or refuse it with one of their messages, never
// read or write outside their records, and always give the board back.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "book/positionsetup.h"
#include "gamefiles/checkedgames.h"
#include "gamefiles/gamerecord.h"
#include "gamefiles/pgnreader.h"
#include "gamefiles/pgnwriter.h"
#include "gamefiles/positiondb.h"
#include "position_check.h"

using namespace fuzzcheck;

namespace {

GameRecord Record;

void ReadPgnText(const std::string& text) {
  std::istringstream input(text);
  for (int games = 0; input.good() && games < 64; ++games) {
    try {
      ReadPgnGame(Record, input);
    } catch (const char*) {
      return;
    }
    input >> std::ws;
    input.peek();
  }
}

void ReadGameBytes(const std::string& bytes) {
  std::istringstream input(bytes);
  std::ostringstream output;
  try {
    while (ReadGame(Record, input)) {
      // The converters' check replays any words at all; the writers below
      // must also hold up against a record that fails it.
      StoredGameIsLegal(Record);
      WritePgnGame(Record, output);
      WritePositions(Record, output, 0);
    }
  } catch (const char*) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  EnsureTables();
  CurrentPly = SearchStack;
  Require(SetPosition(StartPositionText, false), "starting position refused");
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const PositionImage before = TakeImage();
  if (data[0] & 1) ReadGameBytes(text);
  else ReadPgnText(text);
  RequireUnchanged(before, "game files");
  Require(CurrentPly == SearchStack, "CurrentPly given back");
  return 0;
}
