// Picks random legal positions of an ending and gives each its result by the
// Syzygy tables: for the test data and the match openings of tablebase play.
//
//   pick_endings TABLES MATERIAL COUNT SEED [RESULT]
//
// MATERIAL is a table name ("KQvKR": the side to move first); RESULT, if
// given, keeps only positions of that result for the side to move: win,
// cursed (won, but not within the fifty-move rule), draw, blessed, loss.
// Each line: FEN, then "wdl W dtz D" as the tables give them.
#include <tbprobe.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

const char* const ResultNames[] = {"loss", "blessed", "draw", "cursed", "win"};

struct Setup {
  char board[64];  // a1 = 0 ... h8 = 63, '.' empty
  bool whiteToMove;
};

std::uint64_t Bit(int sq) { return std::uint64_t(1) << sq; }

std::uint64_t Pieces(const Setup& s, const char* letters) {
  std::uint64_t b = 0;
  for (int sq = 0; sq < 64; ++sq)
    if (s.board[sq] != '.' && std::strchr(letters, s.board[sq])) b |= Bit(sq);
  return b;
}

std::uint64_t Occupied(const Setup& s) { return Pieces(s, "KQRBNPkqrbnp"); }

// Whether the side (white or not) attacks the square.
bool Attacks(const Setup& s, bool white, int sq) {
  const std::uint64_t occ = Occupied(s);
  const std::uint64_t own = Pieces(s, white ? "KQRBNP" : "kqrbnp");
  auto any = [&](const char* letters, std::uint64_t reach) { return (reach & own & Pieces(s, letters)) != 0; };
  return any(white ? "K" : "k", tb_king_attacks(sq)) || any(white ? "N" : "n", tb_knight_attacks(sq)) ||
         any(white ? "QR" : "qr", tb_rook_attacks(sq, occ)) || any(white ? "QB" : "qb", tb_bishop_attacks(sq, occ)) ||
         any(white ? "P" : "p", tb_pawn_attacks(sq, !white));
}

int KingOf(const Setup& s, bool white) {
  for (int sq = 0; sq < 64; ++sq)
    if (s.board[sq] == (white ? 'K' : 'k')) return sq;
  return -1;
}

std::string Fen(const Setup& s) {
  std::string fen;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const char c = s.board[rank * 8 + file];
      if (c == '.') {
        ++empty;
        continue;
      }
      if (empty) fen += char('0' + empty);
      empty = 0;
      fen += c;
    }
    if (empty) fen += char('0' + empty);
    if (rank) fen += '/';
  }
  return fen + (s.whiteToMove ? " w - - 0 1" : " b - - 0 1");
}

bool RandomSetup(const std::string& material, std::mt19937_64& random, Setup& s) {
  std::memset(s.board, '.', sizeof s.board);
  const std::size_t v = material.find('v');
  s.whiteToMove = random() & 1;
  // The side to move has the first half of the name.
  for (std::size_t i = 0; i < material.size(); ++i) {
    if (i == v) continue;
    const bool mover = i < v;
    const bool white = mover == s.whiteToMove;
    char piece = material[i];
    if (!white) piece = static_cast<char>(piece - 'A' + 'a');
    for (int tries = 0;; ++tries) {
      if (tries > 100) return false;
      const int sq = static_cast<int>(random() % 64);
      if (s.board[sq] != '.') continue;
      if ((piece == 'P' || piece == 'p') && (sq < 8 || sq >= 56)) continue;
      s.board[sq] = piece;
      break;
    }
  }
  const int whiteKing = KingOf(s, true), blackKing = KingOf(s, false);
  if (tb_king_attacks(whiteKing) & Bit(blackKing)) return false;
  // The side not to move is not in check.
  return !Attacks(s, s.whiteToMove, s.whiteToMove ? blackKing : whiteKing);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s TABLES MATERIAL COUNT SEED [win|cursed|draw|blessed|loss]\n", argv[0]);
    return 2;
  }
  if (!tb_init(argv[1]) || TB_LARGEST == 0) {
    std::fprintf(stderr, "no tables in %s\n", argv[1]);
    return 1;
  }
  const std::string material = argv[2];
  const int count = std::atoi(argv[3]);
  std::mt19937_64 random(std::strtoull(argv[4], nullptr, 10));
  int wanted = -1;
  for (int r = 0; argc > 5 && r < 5; ++r)
    if (std::strcmp(argv[5], ResultNames[r]) == 0) wanted = r;
  int found = 0;
  for (long attempt = 0; found < count && attempt < 50000000; ++attempt) {
    Setup s;
    if (!RandomSetup(material, random, s)) continue;
    const std::uint64_t white = Pieces(s, "KQRBNP"), black = Pieces(s, "kqrbnp");
    const unsigned result =
        tb_probe_root(white, black, Pieces(s, "Kk"), Pieces(s, "Qq"), Pieces(s, "Rr"), Pieces(s, "Bb"),
                      Pieces(s, "Nn"), Pieces(s, "Pp"), 0, 0, 0, s.whiteToMove, nullptr);
    // Mates and stalemates on the board are no endings to play.
    if (result == TB_RESULT_FAILED || result == TB_RESULT_CHECKMATE || result == TB_RESULT_STALEMATE) continue;
    const unsigned wdl = TB_GET_WDL(result);
    if (wanted >= 0 && static_cast<int>(wdl) != wanted) continue;
    std::printf("%s wdl %d dtz %u\n", Fen(s).c_str(), static_cast<int>(wdl) - 2, TB_GET_DTZ(result));
    std::fflush(stdout);
    ++found;
  }
  return found == count ? 0 : 1;
}
