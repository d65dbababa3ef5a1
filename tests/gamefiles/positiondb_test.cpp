// "game2pos": each line's position fields are checked against a board the
// test keeps itself, written here from the rules of chess alone; equal
// positions must have equal keys.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include "gamefiles/gamefiles_test_util.h"

namespace {

using namespace gamefilestest;

// A plain board, a8 first, moved by coordinate moves.
struct PlainBoard {
  // Index 0 is a8 and index 63 is h1, White's men are the capitals, and '.' marks an empty square.
  std::string squares = "rnbqkbnrpppppppp................................PPPPPPPPRNBQKBNR";
  bool whiteToMove = true;
  std::string castling = "KQkq";
  std::string epSquare = "-";

  // "e4" gives 4 + 8 * 4 = 36, and Name turns 36 back into "e4".
  static int Index(const std::string& name) { return (name[0] - 'a') + 8 * ('8' - name[1]); }
  static std::string Name(int index) { return {char('a' + index % 8), char('8' - index / 8)}; }

  std::string Placement() const {
    std::string text;
    for (int row = 0; row < 8; ++row) {
      int empty = 0;
      for (int file = 0; file < 8; ++file) {
        const char piece = squares[8 * row + file];
        if (piece == '.') {
          ++empty;
          continue;
        }
        if (empty) text += char('0' + empty);
        empty = 0;
        text += piece;
      }
      // A run of empty squares that reaches the h-file has no piece after it to write it out, so
      // it is written here, before the slash.
      if (empty) text += char('0' + empty);
      if (row < 7) text += '/';
    }
    return text;
  }

  // Called for both ends of a move: a king or rook leaving home loses its rights, and so does a
  // rook captured at home. A rook that later returns does not regain them, as in games 4 and 5.
  void DropRights(const std::string& square) {
    const std::map<std::string, std::string> lost = {
        {"e1", "KQ"}, {"h1", "K"}, {"a1", "Q"}, {"e8", "kq"}, {"h8", "k"}, {"a8", "q"}};
    const auto it = lost.find(square);
    if (it == lost.end()) return;
    // Erasing keeps the remaining letters in KQkq order, so the text can be compared directly; a
    // letter already gone changes nothing.
    for (char right : it->second) castling.erase(std::remove(castling.begin(), castling.end(), right), castling.end());
  }

  // Does not check legality: the move must be a legal one for the side to move, in coordinate
  // form.
  void Play(const std::string& move) {
    const int from = Index(move.substr(0, 2)), to = Index(move.substr(2, 2));
    const char piece = squares[from];
    const bool pawn = std::tolower(piece) == 'p';
    // A pawn changing file onto an empty square is en passant. This must run before the target
    // square is filled. For e5f6 the pawn removed is on f5, the row of from and the file of to.
    if (pawn && from % 8 != to % 8 && squares[to] == '.') squares[8 * (from / 8) + to % 8] = '.';
    if (std::tolower(piece) == 'k' && std::abs(from - to) == 2) {
      // For e1g1 (60 to 62) the rook goes from 63 to 61; for e1c1 (60 to 58), from 56 to 59.
      const int rookFrom = to > from ? from + 3 : from - 4, rookTo = (from + to) / 2;
      squares[rookTo] = squares[rookFrom];
      squares[rookFrom] = '.';
    }
    // The promotion letter arrives in lower case, so White's is raised: g7f8n puts 'N' on f8. This
    // reads whiteToMove as the mover, so the flip has to come last.
    squares[to] = move.size() == 5 ? (whiteToMove ? char(std::toupper(move[4])) : move[4]) : piece;
    squares[from] = '.';
    // Set after every double step, whether or not an enemy pawn could capture: e2e4 gives (52 +
    // 36) / 2 = 44, which is e3.
    epSquare = pawn && std::abs(from - to) == 16 ? Name((from + to) / 2) : "-";
    DropRights(move.substr(0, 2));
    DropRights(move.substr(2, 2));
    whiteToMove = !whiteToMove;
  }

  std::vector<std::string> Fields() const {
    return {Placement(), whiteToMove ? "w" : "b", castling.empty() ? "-" : castling, epSquare};
  }
};

const char* const Games =
    "[Result \"1-0\"]\n\n1. e4 d5 2. e5 f5 3. exf6 Nxf6 4. Nf3 e6 5. Bd3 Bd6 6. O-O O-O 7. b4 Nc6 8. b5 a6\n"
    "9. bxa6 Rb8 10. axb7 Qe7 11. bxc8=Q 1-0\n\n"
    "[Result \"0-1\"]\n\n1. d4 d5 2. c4 e6 3. Nc3 Nf6 4. Bg5 Be7 5. e3 Nbd7 6. Qc2 c6 7. O-O-O Qa5\n"
    "8. Kb1 b6 9. Nf3 Bb7 10. Bd3 O-O-O 0-1\n\n"
    "[Result \"1/2-1/2\"]\n\n1. Nf3 Nf6 2. d4 e6 3. c4 b6 1/2-1/2\n\n"
    "[Result \"0-1\"]\n\n1. d4 Nf6 2. Nf3 e6 3. c4 c5 4. Rg1 Ng8 5. Rh1 Qa5+ 6. Bd2 0-1\n\n"
    "[Result \"1-0\"]\n\n1. h4 a5 2. Rh3 Ra6 3. Rh1 Ra8 4. h5 g5 5. hxg6 h6 6. Rxh6 Rxh6 7. g7 Rh1 8. gxf8=N 1-0\n";

TEST(GameToPositions, EveryLineShowsThePositionBeforeItsMove) {
  ScratchDir dir;
  WriteText(dir / "a.pgn", Games);
  ASSERT_EQ(RunIn(dir.path, "velkor pgn2game a.pgn a.game").status, 0);
  const RunResult run = RunIn(dir.path, "velkor game2pos a.game a.tsv");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "OK\nconverted: 5 games.\n");

  const auto lines = Lines(ReadText(dir / "a.tsv"));
  // One line per ply for each game in turn; the position after a game's last move gets no line.
  ASSERT_EQ(lines.size(), 21u + 20u + 6u + 11u + 15u);
  const char results[] = {'W', 'B', 'D', 'B', 'W'};
  PlainBoard board;
  int game = -1;
  std::map<std::string, std::string> keyOfPosition, positionOfKey;
  for (const std::string& line : lines) {
    const auto fields = Fields(line, '\t');
    ASSERT_EQ(fields.size(), 8u) << line;
    // Ply numbers restart at 1 with each game, which is the only sign of a new game in the lines.
    if (fields[0] == "1") {
      board = PlainBoard();
      ++game;
    }
    EXPECT_EQ(fields[1], std::string(1, results[game])) << line;
    const auto expected = board.Fields();
    EXPECT_EQ(std::vector<std::string>(fields.begin() + 2, fields.begin() + 6), expected) << line;
    std::size_t used = 0;
    // The key must be a signed 64-bit decimal number that takes up the whole field; stoll throws
    // if it can't read one.
    std::stoll(fields[7], &used);
    EXPECT_EQ(used, fields[7].size()) << line;
    const std::string position = fields[2] + " " + fields[3] + " " + fields[4] + " " + fields[5];
    // Equal positions, equal keys; and no two positions of these games share one.
    const auto known = keyOfPosition.emplace(position, fields[7]).first;
    // emplace leaves an existing entry alone, so a repeated position is held against the key of
    // its first appearance.
    EXPECT_EQ(known->second, fields[7]) << line;
    const auto owner = positionOfKey.emplace(fields[7], position).first;
    EXPECT_EQ(owner->second, position) << line;
    // Played only after the comparisons, since the line shows the board before this move.
    board.Play(fields[6]);
  }
  // The two move orders of games 3 and 4 meet before 3. c4.
  EXPECT_EQ(Fields(lines[41 + 4], '\t')[7], Fields(lines[47 + 4], '\t')[7]);
  EXPECT_EQ(Fields(lines[0], '\t')[6], "e2e4");
  EXPECT_EQ(Fields(lines[58 + 14], '\t')[6], "g7f8n");
}

TEST(GameToPositions, EmptyFileAndAppending) {
  ScratchDir dir;
  WriteText(dir / "empty.game", "");
  EXPECT_EQ(RunIn(dir.path, "velkor game2pos empty.game a.tsv").output, "OK\nconverted: 0 games.\n");
  EXPECT_EQ(ReadText(dir / "a.tsv"), "");
  WriteText(dir / "a.pgn", "[Result \"1-0\"]\n\n1. e4 e5 1-0\n");
  RunIn(dir.path, "velkor pgn2game a.pgn a.game");
  RunIn(dir.path, "velkor game2pos a.game a.tsv");
  RunIn(dir.path, "velkor game2pos a.game a.tsv");
  const auto lines = Lines(ReadText(dir / "a.tsv"));
  // Two plies from each of two runs: the second run adds to the file instead of replacing it.
  ASSERT_EQ(lines.size(), 4u);
  // The key after the last tab is cut off, so the test does not fix its value.
  EXPECT_EQ(lines[1].substr(0, lines[1].rfind('\t')),
            "2\tW\trnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR\tb\tKQkq\te3\te7e5");
  EXPECT_EQ(lines[2], lines[0]);
}

// The longest game a record holds fills the board's History to its last entry.
TEST(GameToPositions, GameOf1023Plies) {
  ScratchDir dir;
  std::string pgn = "[Result \"1/2-1/2\"]\n\n";
  // Odd rounds bring the knights out and even ones take them home. 511 rounds make 1022 plies and
  // end with the knights out, so 512. Ng1 is ply 1023.
  for (int i = 1; i <= 511; ++i) pgn += std::to_string(i) + (i % 2 ? ". Nf3 Nf6 " : ". Ng1 Ng8 ");
  WriteText(dir / "long.pgn", pgn + "512. Ng1 1/2-1/2\n");
  ASSERT_EQ(RunIn(dir.path, "velkor pgn2game long.pgn long.game").status, 0);
  ASSERT_EQ(GameWords(dir / "long.game").at(0).at(0), 0xC000 | 1023);
  EXPECT_EQ(RunIn(dir.path, "velkor game2pos long.game long.tsv").output, "OK\nconverted: 1 games.\n");
  const auto lines = Lines(ReadText(dir / "long.tsv"));
  ASSERT_EQ(lines.size(), 1023u);
  EXPECT_EQ(lines[1022].substr(0, 5), "1023\t");
  // Both lines stand before a White move with knights on f3 and f6, at plies 1023 and 3; the many
  // repetitions between must not alter the key.
  EXPECT_EQ(Fields(lines[1022], '\t')[7], Fields(lines[2], '\t')[7]);  // the same position, White to move
}

}  // namespace
