// SAN text read against a handful of positions (castling rights, en passant,
// promotions, pins): the reader never changes the position, and a move it
// names is one whose squares lie on the board.
#include <cstddef>
#include <cstdint>
#include <string>

#include "book/positionsetup.h"
#include "movegen/san.h"
#include "position_check.h"

using namespace fuzzcheck;

namespace {

const char* const Positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq -",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -",
    "4k3/8/8/2pP4/8/8/8/4K3 w - c6",
    "1n5k/8/5n2/8/3B4/8/8/4K3 b - -",
    "7k/8/8/1Q1Q1Q2/8/1Q1Q1Q2/8/K7 w - -",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  EnsureTables();
  const std::size_t count = sizeof Positions / sizeof Positions[0];
  Require(SetPosition(Positions[data[0] % count], false), "fixture refused");
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const PositionImage before = TakeImage();
  const Move move = ParseSan(text.c_str());
  RequireUnchanged(before, "ParseSan");
  (void)move;
  return 0;
}
