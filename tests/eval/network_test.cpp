// The evaluation network: the vector and the portable kernels agree bit for
// bit, the integer sums cannot overflow at the weights' bounds, and a
// network file is loaded or refused with its reason while play goes on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/position.h"
#include "eval/accumulator.h"
#include "eval/inittables.h"
#include "eval/network.h"
#include "movegen/san.h"

namespace {

// Positions and a move of each, for an update from them.
const struct {
  const char* fen;
  // Long notation, from-square then to-square, with a letter for a promotion. The moves differ in
  // which pieces they change: plain steps, a capture (b4f4), castling (e1g1), a king move (e8f7)
  // and a capture that promotes (a7b8q).
  const char* move;
} Positions[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", "g8f6"},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "e1g1"},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "b4f4"},
    {"4k3/8/8/8/8/8/8/QQQQK3 b - - 0 1", "e8f7"},
    {"8/8/8/4k3/8/8/8/1N2KB2 w - - 0 1", "b1c3"},
    {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8q"},
};

// Builds the accumulator from the board each time, so the score owes nothing to an earlier update.
// The kernel argument selects only the output pass; the refresh takes no kernel.
int Evaluate(NetworkKernel kernel) {
  Accumulator accumulator;
  RefreshAccumulator(accumulator);
  return NetworkOutputWith(kernel, accumulator, SideToMove);
}

}  // namespace

// Compares the kernels twice per position: on a freshly built accumulator, then on two children
// updated from one parent by the same move. Without the vector kernel there is nothing to compare,
// so the test is skipped, not passed.
TEST(Network, VectorAndPortableKernelsAgree) {
  InitTables();
  if (!VectorKernelAvailable()) GTEST_SKIP() << "no AVX2 on this processor";
  for (const auto& position : Positions) {
    ASSERT_TRUE(ReadFen(position.fen)) << position.fen;
    EXPECT_EQ(Evaluate(NetworkKernel::Vector), Evaluate(NetworkKernel::Portable)) << position.fen;
    // The update by a move, by each kernel, from the same parent.
    Accumulator parent, byVector, byPortable;
    RefreshAccumulator(parent);
    const Move move = ParseLongMove(position.move);
    ASSERT_NE(move, 0) << position.move;
    // Both children get the same change list, so a difference between them can come only from the
    // kernel that applied it.
    byVector.changes = byPortable.changes = ChangesOfMove(move);
    UpdateAccumulatorWith(NetworkKernel::Vector, parent, byVector);
    UpdateAccumulatorWith(NetworkKernel::Portable, parent, byPortable);
    EXPECT_EQ(std::memcmp(byVector.units, byPortable.units, sizeof byVector.units), 0) << position.fen;
    // The move is never made on the board, so SideToMove still names the mover; the child is
    // scored for the opponent, who would be next to move.
    EXPECT_EQ(NetworkOutputWith(NetworkKernel::Vector, byVector, SideToMove ^ 1),
              NetworkOutputWith(NetworkKernel::Portable, byPortable, SideToMove ^ 1))
        << position.fen;
  }
}

// Every weight at its bound and a board of 64 pieces: the largest sums the
// bounds allow. Both kernels must give the exact score.
TEST(Network, SumsAtTheBoundsDoNotOverflow) {
  InitTables();
  static NetworkWeights saved;
  // Network is a global that the other tests also read, so its weights are kept here and put back
  // after both signs have run.
  saved = Network;
  for (int sign : {1, -1}) {
    for (auto& row : Network.features)
      for (std::int16_t& w : row) w = static_cast<std::int16_t>(sign * NetworkFirstLayerBound);
    for (std::int16_t& b : Network.featureBias) b = static_cast<std::int16_t>(sign * NetworkFirstLayerBound);
    // The output weights and bias stay positive for both signs: with sign 1 every product adds in
    // the same direction, giving the largest sum.
    for (std::int16_t& w : Network.output) w = NetworkOutputBound;
    Network.outputBias = NetworkOutputBiasBound;
    ASSERT_TRUE(ReadFen("QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQkQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQK w - - 0 1"));
    Accumulator accumulator;
    RefreshAccumulator(accumulator);
    // Each of the 64 occupied squares adds one feature row and the bias adds one more, hence 65
    // times the bound.
    const int unit = sign * 65 * NetworkFirstLayerBound;
    EXPECT_EQ(accumulator.units[White][0], unit);
    // With sign -1 the units are negative and clip to 0, so the sum below shrinks to the output
    // bias alone.
    const long long clipped = unit > NetworkClip ? NetworkClip : unit < 0 ? 0 : unit;
    // The factor 2 covers both sides' halves of the accumulator. The sum is taken in 64 bits so
    // that the expected value cannot itself overflow.
    const long long sum = 2LL * NetworkHidden * clipped * NetworkOutputBound + NetworkOutputBiasBound;
    const int expected = static_cast<int>(sum * NetworkCentipawnScale / (NetworkClip * NetworkOutputScale));
    EXPECT_EQ(NetworkOutputWith(NetworkKernel::Portable, accumulator, White), expected);
    if (VectorKernelAvailable()) {
      EXPECT_EQ(NetworkOutputWith(NetworkKernel::Vector, accumulator, White), expected);
    }
  }
  Network = saved;
}

namespace {

std::vector<std::uint8_t> BuiltInFile() {
  // The built-in network, written back in the file's layout.
  std::vector<std::uint8_t> bytes;
  // Appends the low byte first: put(0x0102, 2) adds 02, then 01. Signed weights are cast to 16
  // bits by the callers, so -2 becomes FE FF.
  auto put = [&bytes](std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  for (char c : std::string("VELKORNN")) bytes.push_back(static_cast<std::uint8_t>(c));
  // After the 8 letters come the version at byte 8, the inputs at 12, the width at 16 and a zero
  // word at 20.
  put(NetworkFileVersion, 4), put(NetworkInputs, 4), put(NetworkHidden, 4), put(0, 4);
  for (const auto& row : Network.features)
    for (std::int16_t w : row) put(static_cast<std::uint16_t>(w), 2);
  for (std::int16_t w : Network.featureBias) put(static_cast<std::uint16_t>(w), 2);
  for (std::int16_t w : Network.output) put(static_cast<std::uint16_t>(w), 2);
  put(static_cast<std::uint32_t>(Network.outputBias), 4);
  return bytes;
}

std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const std::string path = testing::TempDir() + name;
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // its path is returned.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace

// Each refused file is the good one with a single thing wrong, so the expected reason can be tied
// to that change. After each refusal the score must still be the built-in one.
TEST(Network, FilesAreLoadedOrRefusedWithTheirReason) {
  InitTables();
  ASSERT_EQ(UseBuiltInNetwork(), nullptr);
  ASSERT_TRUE(ReadFen(Positions[2].fen));
  const int builtIn = Evaluate(NetworkKernel::Portable);
  const std::vector<std::uint8_t> good = BuiltInFile();
  // The edits below address bytes by fixed offsets, which hold only if the layout written here has
  // the expected size.
  ASSERT_EQ(good.size(), NetworkFileBytes);

  std::vector<std::uint8_t> truncated(good.begin(), good.end() - 100);
  std::vector<std::uint8_t> tooLong = good;
  tooLong.push_back(0);
  std::vector<std::uint8_t> wrongHeader = good;
  wrongHeader[0] = 'X';
  std::vector<std::uint8_t> otherWidth = good;
  // Overwrites the low two bytes of the width with 128; the case relies on NetworkHidden being
  // another number.
  otherWidth[16] = 128 & 0xFF, otherWidth[17] = 0;
  std::vector<std::uint8_t> outOfRange = good;
  // Changes the first feature weight only; size and header stay right, so the range check has to
  // refuse it.
  outOfRange[NetworkHeaderBytes] = 0xFF, outOfRange[NetworkHeaderBytes + 1] = 0x7F;  // 32767
  const struct {
    std::string path;
    const char* reason;
  } refused[] = {
      {testing::TempDir() + "no-such-network.nnue", "cannot open"},
      {WriteFile("truncated.nnue", truncated), "truncated"},
      {WriteFile("too-long.nnue", tooLong), "wrong size"},
      {WriteFile("header.nnue", wrongHeader), "wrong header"},
      {WriteFile("width.nnue", otherWidth), "wrong header"},
      {WriteFile("range.nnue", outOfRange), "weights out of range"},
      {WriteFile("empty.nnue", {}), "truncated"},
  };
  char message[512];
  for (const auto& file : refused) {
    EXPECT_FALSE(LoadNetworkFile(file.path.c_str(), message, sizeof message)) << file.path;
    EXPECT_NE(std::strstr(message, file.reason), nullptr) << message;
    EXPECT_NE(std::strstr(message, "built-in network stays in use"), nullptr) << message;
    EXPECT_EQ(Evaluate(NetworkKernel::Portable), builtIn) << file.path;
  }

  // A sound file replaces the network: here the built-in one with a larger
  // output bias, which shows in the score.
  std::vector<std::uint8_t> shifted = good;
  const std::int32_t bias = Network.outputBias + NetworkClip * NetworkOutputScale;  // one unit: 400 centipawns
  // The output bias is the last field written, so it fills the final four bytes, low byte first.
  for (int i = 0; i < 4; ++i) shifted[NetworkFileBytes - 4 + i] = static_cast<std::uint8_t>(bias >> (8 * i));
  const std::string shiftedPath = WriteFile("shifted.nnue", shifted);
  EXPECT_TRUE(LoadNetworkFile(shiftedPath.c_str(), message, sizeof message)) << message;
  EXPECT_STREQ(NetworkInUseName(), shiftedPath.c_str());
  // Division drops the fraction, hence the tolerance of 1: -0.5 gives 0, and 400 more, 399.5,
  // gives 399.
  EXPECT_NEAR(Evaluate(NetworkKernel::Portable), builtIn + NetworkCentipawnScale, 1);
  EXPECT_EQ(UseBuiltInNetwork(), nullptr);
  EXPECT_EQ(Evaluate(NetworkKernel::Portable), builtIn);
}

// The trainer writes beside each network its scores of a few positions,
// computed in integers the way the engine computes them: the built-in
// network must give the same, on both kernels.
TEST(Network, BuiltInNetworkScoresAsItsTrainerDid) {
  InitTables();
  ASSERT_EQ(UseBuiltInNetwork(), nullptr);
  std::ifstream notes(VELKOR_NETWORK_NOTES);
  ASSERT_TRUE(notes) << VELKOR_NETWORK_NOTES;
  int checked = 0;
  for (std::string line; std::getline(notes, line);) {
    // A line reads "reference", the score, then the FEN; the score starts at index 10. In
    // "reference 35 8/8..." scoreEnd is 12, so the score is "35" and the FEN starts at 13.
    if (line.rfind("reference ", 0) != 0) continue;
    const std::size_t scoreEnd = line.find(' ', 10);
    const int expected = std::stoi(line.substr(10, scoreEnd - 10));
    const std::string fen = line.substr(scoreEnd + 1);
    ASSERT_TRUE(ReadFen(fen.c_str())) << fen;
    EXPECT_EQ(Evaluate(NetworkKernel::Portable), expected) << fen;
    if (VectorKernelAvailable()) {
      EXPECT_EQ(Evaluate(NetworkKernel::Vector), expected) << fen;
    }
    ++checked;
  }
  // Without this count, notes holding no reference line would pass with nothing compared.
  EXPECT_GT(checked, 0) << "no reference lines in " << VELKOR_NETWORK_NOTES;
}
