// The harness's own rules, which referee the program's games and the
// matches: perft against Stockfish's counts of Chess960 positions and the
// published counts of standard ones, and the way Chess960 castling and its
// rights are read and written.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness/reference_chess.h"

namespace {

struct PerftLine {
  std::string fen;
  std::vector<std::uint64_t> counts;  // depth 1, 2, ...
  std::string origin;
};

// "FEN ; n1 n2 ...  # origin", "#" lines being comments.
std::vector<PerftLine> ReadPerftTable(const std::string& file) {
  std::vector<PerftLine> table;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t semicolon = line.find(';');
    const std::size_t hash = line.find('#', semicolon);
    PerftLine entry;
    entry.fen = line.substr(0, semicolon);
    entry.origin = hash == std::string::npos ? "" : line.substr(hash + 1);
    std::istringstream counts(line.substr(semicolon + 1, hash - semicolon - 1));
    for (std::uint64_t count; counts >> count;) entry.counts.push_back(count);
    table.push_back(entry);
  }
  return table;
}

TEST(ReferenceChess, Chess960PerftMatchesStockfish) {
  const std::vector<PerftLine> table = ReadPerftTable(VELKOR_SOURCE_DIR "/data/chess960_perft.txt");
  ASSERT_EQ(table.size(), 44u);
  for (const PerftLine& entry : table) {
    reference::Position position;
    ASSERT_TRUE(reference::FromFen(entry.fen, position, true)) << entry.fen;
    for (int depth = 1; depth <= 4; ++depth)
      EXPECT_EQ(reference::Perft(position, depth), entry.counts[depth - 1])
          << entry.fen << " depth " << depth << " (" << entry.origin << ")";
  }
}

// Standard chess keeps its own reading: KQkq with the rooks in the corners,
// castling as the king's two-square step.
TEST(ReferenceChess, StandardPerftMatchesPublishedCounts) {
  const struct {
    const char* fen;
    int depth;
    std::uint64_t leaves;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3, 8902},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 3, 97862},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 4, 43238},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467},
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
  };
  for (const auto& c : cases) {
    reference::Position position;
    ASSERT_TRUE(reference::FromFen(c.fen, position)) << c.fen;
    EXPECT_EQ(reference::Perft(position, c.depth), c.leaves) << c.fen;
  }
  reference::Position start;
  reference::FromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", start);
  for (const char* move : {"g1f3", "g8f6", "e2e4", "e7e5", "f1c4", "f8c5"}) reference::Make(start, move);
  EXPECT_TRUE(reference::IsLegal(start, "e1g1"));
  EXPECT_FALSE(reference::IsLegal(start, "e1h1"));
  reference::Make(start, "e1g1");
  EXPECT_EQ(reference::ToFen(start), "rnbqk2r/pppp1ppp/5n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq -");
}

// Each right's rook as the FEN names it, the castlings as the king taking
// that rook, and the position after the first of them, written in
// Shredder-FEN.
TEST(ReferenceChess, Chess960CastlingNotation) {
  const struct {
    const char* fen;
    const char* written;    // the FEN read, written back
    const char* castlings;  // sorted, space-separated
    const char* after;      // the position after the first castling
  } cases[] = {
      // X-FEN's KQkq are the outermost rooks; the king on g1 stays there.
      {"r5kr/pppppppp/8/8/8/8/PPPPPPPP/R5KR w KQkq - 0 1", "r5kr/pppppppp/8/8/8/8/PPPPPPPP/R5KR w HAha -",
       "g1a1 g1h1", "r5kr/pppppppp/8/8/8/8/PPPPPPPP/2KR3R b ha -"},
      // Two rooks on one wing: the file letter names the inner one.
      {"1r2k3/8/8/8/8/8/8/RR2K3 w Bb - 0 1", "1r2k3/8/8/8/8/8/8/RR2K3 w Bb -", "e1b1",
       "1r2k3/8/8/8/8/8/8/R1KR4 b b -"},
      {"1r2k3/8/8/8/8/8/8/RR2K3 w Qb - 0 1", "1r2k3/8/8/8/8/8/8/RR2K3 w Ab -", "", ""},
      // King and rook swap squares.
      {"2rk3r/pppppppp/8/8/8/8/PPPPPPPP/2RK3R b HChc - 0 1", "2rk3r/pppppppp/8/8/8/8/PPPPPPPP/2RK3R b HChc -",
       "d8c8 d8h8", "2kr3r/pppppppp/8/8/8/8/PPPPPPPP/2RK3R w HC -"},
      // The rook's leaving would uncover the queen's check on the king.
      {"4k3/8/8/8/8/8/8/qRK5 w B - 0 1", "4k3/8/8/8/8/8/8/qRK5 w B -", "", ""},
      // A rook may stand where the king lands, the king where the rook does.
      {"4k3/8/8/8/8/8/8/4RKR1 w G - 0 1", "4k3/8/8/8/8/8/8/4RKR1 w G -", "f1g1", "4k3/8/8/8/8/8/8/4RRK1 b - -"},
      // An attacked square the king would cross.
      {"4kr2/8/8/8/8/8/8/4K2R w H - 0 1", "4kr2/8/8/8/8/8/8/4K2R w H -", "", ""},
  };
  for (const auto& c : cases) {
    reference::Position position;
    ASSERT_TRUE(reference::FromFen(c.fen, position, true)) << c.fen;
    EXPECT_EQ(reference::ToFen(position), c.written) << c.fen;
    std::vector<std::string> castlings;
    for (const std::string& move : reference::LegalMoves(position)) {
      const char piece = position.board[reference::SquareOf(move[0] - 'a', move[1] - '1')];
      const char target = position.board[reference::SquareOf(move[2] - 'a', move[3] - '1')];
      if (std::toupper(piece) == 'K' && std::toupper(target) == 'R' &&
          reference::IsWhitePiece(piece) == reference::IsWhitePiece(target))
        castlings.push_back(move);
    }
    std::sort(castlings.begin(), castlings.end());
    std::string listed;
    for (const std::string& move : castlings) listed += (listed.empty() ? "" : " ") + move;
    EXPECT_EQ(listed, c.castlings) << c.fen;
    if (castlings.empty()) continue;
    reference::Make(position, castlings.front());
    EXPECT_EQ(reference::ToFen(position), c.after) << c.fen << " " << castlings.front();
  }
}

// Rights end with the king's move, the rook's move, or the rook's capture,
// and not with the other rook's.
TEST(ReferenceChess, Chess960RightsLost) {
  const struct {
    const char* moves;
    const char* castling;  // the castling field after them
  } cases[] = {
      {"b1c1 h7h6", "Hhb"},
      {"a2a3 a7a6 a1a2", "HBhb"},  // the rook on a1 is not the right's rook
      {"h2h3 h7h6 h1h2", "Bhb"},
      {"f2f3 f7f6 g1f2", "hb"},
      {"g2g4 b7b6 g4g5 c8b7 g5g6 b7h1", "Bhb"},  // the bishop takes the rook of h1
  };
  for (const auto& c : cases) {
    reference::Position position;
    ASSERT_TRUE(reference::FromFen("rrb3kr/pppppppp/8/8/8/8/PPPPPPPP/RR4KR w HBhb - 0 1", position, true));
    std::istringstream moves(c.moves);
    for (std::string move; moves >> move;) {
      ASSERT_TRUE(reference::IsLegal(position, move)) << c.moves << ": " << move;
      reference::Make(position, move);
    }
    std::istringstream fields(reference::ToFen(position));
    std::string field;
    for (int i = 0; i < 3; ++i) fields >> field;
    EXPECT_EQ(field, c.castling) << c.moves;
  }
}

}  // namespace
