// Test helpers for the board subsystem: a from-scratch recomputation of every
// redundant view of the Position, a bit-for-bit snapshot of the Position, the
// caller's side of the make/unmake protocol, and a tiny naive legal-move maker
// working on Board alone (independent of the engine's move generators).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/notation.h"
#include "board/position.h"
#include "board/tables.h"
#include "board/types.h"
#include "board/zobrist.h"
#include "eval/inittables.h"

namespace boardtest {

// Gives the board tests a second, slower answer to compare with the engine's global position.
// ConsistentWithBoard rebuilds the bitboards, rotated occupancies, counts and keys from Board
// alone. TakeSnapshot and SameSnapshot show whether a move and its undoing restore the state.
// LegalMoves ties the parts together: PseudoMoves lists candidates, Make saves the undo data and
// plays each one, Attacked tests the mover's king, and UnmakeMove takes it back. The helpers read
// and change the same globals as the engine, so the tables must be built here first and a position
// set up before the rest is used.
inline void EnsureTables() {
  static bool done = false;
  if (!done) {
    InitTables();
    done = true;
  }
}

// Four fields without move counters, the form WriteFen produces, so a test can compare Fen() with
// this text directly.
inline constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Square 0 (a8) is the highest bit and square 63 (h1) the lowest. White's pawns on squares 48 to
// 55 therefore fill 0xFF00.
inline Bitboard Bit(int sq) { return 0x8000000000000000ULL >> sq; }

// Rows count down from rank 8. "e3" gives 4 + 8 * 5 = 44 and "d6" gives 3 + 8 * 2 = 19. The name
// is not checked, so it must be two valid characters.
inline int Sq(const char* name) { return (name[0] - 'a') + 8 * ('8' - name[1]); }

// The longest text fits the buffer: 64 squares, 7 slashes and at most 10 characters for " w KQkq
// e3" make 81, plus the terminator.
inline std::string Fen() {
  char buffer[128];
  WriteFen(buffer);
  return buffer;
}

// --- The rotated layouts, written out independently of the engine's code. ---

inline int LayoutR90(int sq) { return 8 * (7 - FileOf(sq)) + RowOf(sq); }

// Lists the squares of the a1-h8 (or a8-h1) layout in position order.
inline std::vector<int> LayoutOrder(bool a1h8) {
  // Squares are listed diagonal by diagonal, and a square's index in the list is its bit position
  // in the rotated bitboard, counted from the highest bit.
  std::vector<int> order;
  if (a1h8) {
    // Row plus file is constant along an a1-h8 diagonal. The sum 0 is a8 alone; the sums 0 to 6
    // take up 28 positions, so the long diagonal a1 to h8 fills positions 28 to 35.
    for (int d = 0; d <= 14; ++d)
      for (int file = 0; file < 8; ++file) {
        const int row = d - file;
        if (row >= 0 && row < 8) order.push_back(8 * row + file);
      }
  } else {
    // File minus row is constant along an a8-h1 diagonal. The order starts at h8 (7 - 0) and ends
    // at a1 (0 - 7), and the long diagonal again fills positions 28 to 35.
    for (int k = 7; k >= -7; --k)
      for (int file = 0; file < 8; ++file) {
        const int row = file - k;
        if (row >= 0 && row < 8) order.push_back(8 * row + file);
      }
  }
  return order;
}

inline int LayoutPosition(bool a1h8, int sq) {
  // Both orders are built on the first call and kept, because Rotate asks for a position once per
  // occupied square.
  static const std::vector<int> orderA = LayoutOrder(true), orderB = LayoutOrder(false);
  const std::vector<int>& order = a1h8 ? orderA : orderB;
  for (int i = 0; i < 64; ++i)
    if (order[i] == sq) return i;
  // Not reached for squares 0 to 63, since each lies on exactly one diagonal of either direction.
  // Rotate depends on that, as it shifts by the result.
  return -1;
}

inline Bitboard Rotate(Bitboard bb, int which) {  // 0 R90, 1 A1H8, 2 A8H1
  Bitboard out = 0;
  // Moves one bit at a time from its normal place to its place in the chosen layout. Slow, but it
  // shares no table with the engine, so an error in the engine's rotated masks cannot cancel out
  // here.
  for (int sq = 0; sq < 64; ++sq) {
    if (!(bb & Bit(sq))) continue;
    const int position = which == 0 ? LayoutR90(sq) : LayoutPosition(which == 1, sq);
    out |= 0x8000000000000000ULL >> position;
  }
  return out;
}

// --- Bit-for-bit snapshot of the Position. ---

struct Snapshot {
  Piece board[64];
  // Entries 1 to 10 are piece types, while 11 and 12 are all of Black's and all of White's pieces.
  // The king codes are also 11 and 12, so kings have no bitboard of their own; KingSquare locates
  // them.
  Bitboard pieces[13];
  Bitboard occupied, r90, a1h8, a8h1;
  std::uint8_t kings[2];
  int side;
  CastleRights castling;
  std::uint8_t ep;
  std::uint64_t key;
  std::uint32_t pawnKey;
  std::uint8_t total;
  std::uint8_t material[2];
  std::uint8_t pawns[2];
  // Kept as an index rather than a pointer, so that it also gives the length of the copied history
  // less one.
  long top;
  std::vector<HistoryEntry> history;  // entries up to and including the top
  // The position as it stood after the last setup or game move. Search-style makes and unmakes
  // must leave these three fields alone, which is why they are compared too.
  Piece gameBoard[64];
  std::uint8_t gameEp;
  CastleRights gameCastling;
};

inline Snapshot TakeSnapshot() {
  Snapshot s;
  std::memcpy(s.board, Board, sizeof Board);
  std::memcpy(s.pieces, PieceBitboard, sizeof PieceBitboard);
  s.occupied = Occupied;
  s.r90 = OccupiedR90;
  s.a1h8 = OccupiedA1H8;
  s.a8h1 = OccupiedA8H1;
  s.kings[0] = KingSquare[0];
  s.kings[1] = KingSquare[1];
  s.side = SideToMove;
  s.castling = Castling;
  s.ep = EpSquare;
  s.key = HashKey;
  s.pawnKey = PawnKey;
  s.total = TotalMaterial;
  s.material[0] = PieceMaterial[0];
  s.material[1] = PieceMaterial[1];
  s.pawns[0] = PawnCount[0];
  s.pawns[1] = PawnCount[1];
  s.top = HistoryTop - History;
  // The end is one past the top, so the top entry is copied as well; right after a setup this is a
  // single entry.
  s.history.assign(History, HistoryTop + 1);
  std::memcpy(s.gameBoard, GameBoard, sizeof GameBoard);
  s.gameEp = GameEpSquare;
  s.gameCastling = GameCastling;
  return s;
}

// Equal in every field; the move field of the top entry is excluded, because
// a move writes its word there and taking it back leaves it.
inline ::testing::AssertionResult SameSnapshot(const Snapshot& a, const Snapshot& b) {
  if (std::memcmp(a.board, b.board, sizeof a.board)) return ::testing::AssertionFailure() << "Board";
  for (int i = 0; i < 13; ++i)
    if (a.pieces[i] != b.pieces[i]) return ::testing::AssertionFailure() << "PieceBitboard " << i;
  if (a.occupied != b.occupied) return ::testing::AssertionFailure() << "Occupied";
  if (a.r90 != b.r90) return ::testing::AssertionFailure() << "OccupiedR90";
  if (a.a1h8 != b.a1h8) return ::testing::AssertionFailure() << "OccupiedA1H8";
  if (a.a8h1 != b.a8h1) return ::testing::AssertionFailure() << "OccupiedA8H1";
  if (a.kings[0] != b.kings[0] || a.kings[1] != b.kings[1]) return ::testing::AssertionFailure() << "KingSquare";
  if (a.side != b.side) return ::testing::AssertionFailure() << "SideToMove";
  if (a.castling != b.castling) return ::testing::AssertionFailure() << "Castling";
  if (a.ep != b.ep) return ::testing::AssertionFailure() << "EpSquare";
  if (a.key != b.key) return ::testing::AssertionFailure() << "HashKey";
  if (a.pawnKey != b.pawnKey) return ::testing::AssertionFailure() << "PawnKey";
  if (a.total != b.total) return ::testing::AssertionFailure() << "TotalMaterial";
  if (a.material[0] != b.material[0] || a.material[1] != b.material[1])
    return ::testing::AssertionFailure() << "PieceMaterial";
  if (a.pawns[0] != b.pawns[0] || a.pawns[1] != b.pawns[1]) return ::testing::AssertionFailure() << "PawnCount";
  // Must come before the history loop: equal tops mean equally long vectors, and the loop indexes
  // both with the size of the first.
  if (a.top != b.top) return ::testing::AssertionFailure() << "HistoryTop";
  for (std::size_t i = 0; i < a.history.size(); ++i) {
    const HistoryEntry &x = a.history[i], &y = b.history[i];
    // The last index skips the move comparison. With three entries, moves 0 and 1 are compared and
    // move 2 is not, but its key and clock still are.
    if (x.key != y.key || x.halfmoveClock != y.halfmoveClock || (i + 1 < a.history.size() && x.move != y.move))
      return ::testing::AssertionFailure() << "History entry " << i;
  }
  if (std::memcmp(a.gameBoard, b.gameBoard, sizeof a.gameBoard)) return ::testing::AssertionFailure() << "GameBoard";
  if (a.gameEp != b.gameEp || a.gameCastling != b.gameCastling) return ::testing::AssertionFailure() << "snapshot";
  return ::testing::AssertionSuccess();
}

// --- The caller's part of the make/unmake protocol. ---

inline void SaveUndo(PlyRecord* ply) {
  // These values must be read before MakeMove runs, since the move changes them.
  ply->savedOccupied = Occupied;
  // Only the mover's set is saved, so the index must be taken while SideToMove is still the mover:
  // 12 for White, 11 for Black.
  ply->savedOwnPieces = PieceBitboard[11 + SideToMove];
  ply->savedR90 = OccupiedR90;
  ply->savedA1H8 = OccupiedA1H8;
  ply->savedA8H1 = OccupiedA8H1;
  ply->savedKey = HashKey;
  ply->savedPawnKey = PawnKey;
  ply->savedCastling = Castling;
  ply->savedEp = EpSquare;
}

inline bool Make(Move move, PlyRecord* ply) {
  SaveUndo(ply);
  // The result is passed on unchanged. LegalMoves ignores it, judges legality with Attacked
  // instead and takes every move back.
  return MakeMove(move, ply);
}

// --- From-scratch recomputation. ---

// What the keys hold besides the pieces: the rights held at setup, the wings
// castled on since (their keys are never toggled), and whether the current
// en-passant square was created by a move (one from the setup text is not in
// the keys).
struct KeyContext {
  // Rights held at setup are not in the key. A right's key enters when the right is lost other
  // than by castling on that wing, so the checker must know where the game started.
  CastleRights setupRights = 0;
  CastleRights castledWings = 0;
  bool epFromMove = false;
  // An en-passant square of the setup text enters the keys at the first move
  // and stays: its key, or 0.
  std::uint64_t extra = 0;
};

// Turns a setup square into the value for KeyContext::extra. Square 0 means no en-passant square
// and must add nothing.
inline std::uint64_t SetupEpTerm(std::uint8_t setupEp) { return setupEp ? Zobrist[0][setupEp] : 0; }

inline ::testing::AssertionResult ConsistentWithBoard(const KeyContext& context) {
  Bitboard pieces[13] = {};
  int kings[2] = {NoKing, NoKing};
  int total = 0, material[2] = {0, 0}, pawns[2] = {0, 0};
  std::uint64_t key = 0;
  std::uint32_t pawnKey = 0;
  for (int sq = 0; sq < 64; ++sq) {
    const Piece p = Board[sq];
    if (p == Empty) continue;
    if (p > BlackKing) return ::testing::AssertionFailure() << "bad code on " << sq;
    const int side = p & 1;
    pieces[11 + side] |= Bit(sq);
    // Kings are part of the hash key, so this has to stay ahead of the king branch, which leaves
    // the loop body early.
    key ^= Zobrist[p][sq];
    if (p >= WhiteKing) {
      if (kings[side] != NoKing) return ::testing::AssertionFailure() << "two kings";
      kings[side] = sq;
      continue;
    }
    pieces[p] |= Bit(sq);
    // The total counts pawns, while the material per side does not. The start position has 31 + 31
    // for the pieces and 16 for the pawns, 78 in all.
    total += MaterialValue[p];
    if (IsPawn(p)) {
      ++pawns[side];
      // The pawn key uses the low 32 bits of the same Zobrist numbers as the full key.
      pawnKey ^= static_cast<std::uint32_t>(Zobrist[p][sq]);
    } else {
      material[side] += MaterialValue[p];
    }
  }
  // Leaves the rights lost since setup, without the castled wings. With 0x1B at setup and 0x18
  // after White's king has stepped to e2, 0x03 remains, and both White keys are expected in the
  // hash.
  const CastleRights keyed = context.setupRights & ~Castling & ~context.castledWings;
  if (keyed & CastleRightWhiteShort) key ^= Zobrist[0][ZobristCastleWhiteShort];
  if (keyed & CastleRightWhiteLong) key ^= Zobrist[0][ZobristCastleWhiteLong];
  if (keyed & CastleRightBlackShort) key ^= Zobrist[0][ZobristCastleBlackShort];
  if (keyed & CastleRightBlackLong) key ^= Zobrist[0][ZobristCastleBlackLong];
  key ^= context.extra;
  pawnKey ^= static_cast<std::uint32_t>(context.extra);
  if (EpSquare != 0 && context.epFromMove) {
    key ^= Zobrist[0][EpSquare];
    pawnKey ^= static_cast<std::uint32_t>(Zobrist[0][EpSquare]);
  }
  for (int i = 1; i <= 12; ++i)
    if (pieces[i] != PieceBitboard[i]) return ::testing::AssertionFailure() << "PieceBitboard " << i;
  if (PieceBitboard[0] != 0) return ::testing::AssertionFailure() << "PieceBitboard 0";
  if (kings[0] != KingSquare[0] || kings[1] != KingSquare[1]) return ::testing::AssertionFailure() << "KingSquare";
  const Bitboard occupied = pieces[11] | pieces[12];
  if (occupied != Occupied) return ::testing::AssertionFailure() << "Occupied";
  if (Rotate(occupied, 0) != OccupiedR90) return ::testing::AssertionFailure() << "OccupiedR90";
  if (Rotate(occupied, 1) != OccupiedA1H8) return ::testing::AssertionFailure() << "OccupiedA1H8";
  if (Rotate(occupied, 2) != OccupiedA8H1) return ::testing::AssertionFailure() << "OccupiedA8H1";
  if (total != TotalMaterial) return ::testing::AssertionFailure() << "TotalMaterial";
  if (material[0] != PieceMaterial[0] || material[1] != PieceMaterial[1])
    return ::testing::AssertionFailure() << "PieceMaterial";
  if (pawns[0] != PawnCount[0] || pawns[1] != PawnCount[1]) return ::testing::AssertionFailure() << "PawnCount";
  // The printed difference is the XOR of the terms that are missing or extra. If just one is
  // wrong, it equals that Zobrist number and can be looked up.
  if (key != HashKey) return ::testing::AssertionFailure() << "HashKey differs by " << std::hex << (key ^ HashKey);
  if (pawnKey != PawnKey) return ::testing::AssertionFailure() << "PawnKey";
  if (HistoryTop->key != HashKey) return ::testing::AssertionFailure() << "History top key";
  return ::testing::AssertionSuccess();
}

// --- A naive legal-move maker on Board. ---

inline bool Own(Piece p, int side) { return p != Empty && (p & 1) == side; }

inline bool Attacked(int sq, int bySide) {
  const int row = RowOf(sq), file = FileOf(sq);
  // 0xFF is no piece code, so squares off the board match no attacker and the rays below end
  // there.
  auto at = [](int r, int f) -> Piece { return (r < 0 || r > 7 || f < 0 || f > 7) ? 0xFF : Board[8 * r + f]; };
  // Pawns: a white pawn attacks toward row 0.
  const int pawnRow = bySide == White ? row + 1 : row - 1;
  // Each type has two neighbouring codes, with White's the odd and lower one. An even number minus
  // the side (White 1, Black 0) therefore picks the colour: 2 pawn, 4 knight, 6 bishop, 8 rook, 10
  // queen, 12 king.
  const Piece pawn = static_cast<Piece>(2 - bySide);
  if (at(pawnRow, file - 1) == pawn || at(pawnRow, file + 1) == pawn) return true;
  static const int knight[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
  static const int king[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
  for (auto& d : knight)
    if (at(row + d[0], file + d[1]) == static_cast<Piece>(4 - bySide)) return true;
  for (auto& d : king)
    if (at(row + d[0], file + d[1]) == static_cast<Piece>(12 - bySide)) return true;
  // The eight king steps serve as ray directions too. A ray passes over empty squares and is
  // decided by the first piece it meets: a queen attacks on any ray, a bishop on diagonals and a
  // rook on the others.
  for (int i = 0; i < 8; ++i) {
    const bool diagonal = king[i][0] != 0 && king[i][1] != 0;
    for (int r = row + king[i][0], f = file + king[i][1];; r += king[i][0], f += king[i][1]) {
      const Piece p = at(r, f);
      if (p == 0xFF) break;
      if (p == Empty) continue;
      if (p == static_cast<Piece>(10 - bySide)) return true;
      if (p == static_cast<Piece>((diagonal ? 6 : 8) - bySide)) return true;
      break;
    }
  }
  return false;
}

inline std::vector<Move> PseudoMoves() {
  std::vector<Move> moves;
  const int us = SideToMove;
  auto target = [&](int to) -> int {  // 0 empty, 1 enemy non-king, -1 blocked
    const Piece p = Board[to];
    if (p == Empty) return 0;
    // An enemy king counts as blocked, so no capture of a king is generated, even from a position
    // where it stands attacked.
    if (!Own(p, us) && p < WhiteKing) return 1;
    return -1;
  };
  for (int from = 0; from < 64; ++from) {
    const Piece p = Board[from];
    if (!Own(p, us)) continue;
    const int row = RowOf(from), file = FileOf(from);
    if (IsPawn(p)) {
      const int dir = us == White ? -1 : 1;
      const int lastRow = us == White ? 0 : 7, startRow = us == White ? 6 : 1;
      const int r = row + dir;
      // SetPosition accepts pawns on the first and last ranks. One already on its final row has no
      // square ahead and gets no moves, and Board is not read out of range.
      if (r < 0 || r > 7) continue;
      const int one = 8 * r + file;
      if (Board[one] == Empty) {
        if (r == lastRow)
          for (int k = PromoQueen; k <= PromoBishop; ++k) moves.push_back(MakeMoveWord(from, one, k));
        else
          moves.push_back(MakeMoveWord(from, one, Quiet));
        const int two = one + 8 * dir;
        // The row test must come first: from any other row, two may lie off the board, and the
        // short circuit keeps Board from being read there.
        if (row == startRow && Board[two] == Empty) moves.push_back(MakeMoveWord(from, two, Quiet));
      }
      for (int df = -1; df <= 1; df += 2) {
        const int f = file + df;
        if (f < 0 || f > 7) continue;
        const int to = 8 * r + f;
        if (target(to) == 1) {
          if (r == lastRow)
            for (int k = CapturePromoQueen; k <= CapturePromoBishop; ++k) moves.push_back(MakeMoveWord(from, to, k));
          else
            moves.push_back(MakeMoveWord(from, to, Capture));
        } else if (EpSquare != 0 && to == EpSquare) {
          // The test for zero matters because 0 is also the index of a8: without it, a white pawn
          // on b7 would capture en passant onto an empty a8 when there is no en-passant square.
          moves.push_back(MakeMoveWord(from, to, EnPassant));
        }
      }
      continue;
    }
    static const int knight[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
    static const int king[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    const bool isKnight = p == WhiteKnight || p == BlackKnight;
    const bool isKing = p == WhiteKing || p == BlackKing;
    for (int i = 0; i < 8; ++i) {
      // Bishop, rook, queen and king share the king's steps. The filters below drop the straight
      // steps for a bishop and the diagonal ones for a rook; a queen keeps all eight.
      const int* d = isKnight ? knight[i] : king[i];
      const bool diagonal = d[0] != 0 && d[1] != 0;
      if (p == WhiteBishop || p == BlackBishop) {
        if (!diagonal) continue;
      }
      if (p == WhiteRook || p == BlackRook) {
        if (diagonal) continue;
      }
      const bool slider = !isKnight && !isKing;
      for (int r = row + d[0], f = file + d[1]; r >= 0 && r < 8 && f >= 0 && f < 8; r += d[0], f += d[1]) {
        const int to = 8 * r + f;
        const int t = target(to);
        if (t < 0) break;
        moves.push_back(MakeMoveWord(from, to, t == 1 ? Capture : Quiet));
        // A capture ends the ray. Knights and kings stop after one step, even onto an empty
        // square.
        if (t == 1 || !slider) break;
      }
    }
  }
  // Castling, legal in full (the naive generator is the test's reference).
  const int them = us ^ 1;
  // The king may not start in check or cross an attacked square. Whether it lands in check is left
  // to the king test in LegalMoves, which runs after the move is made.
  if (us == White && Board[60] == WhiteKing && !Attacked(60, them)) {
    if ((Castling & CastleRightWhiteShort) && Board[61] == Empty && Board[62] == Empty && !Attacked(61, them))
      moves.push_back(MoveCastleWhiteShort);
    // Square 57 (b1) must be empty for the rook to pass but may be attacked, because the king does
    // not cross it.
    if ((Castling & CastleRightWhiteLong) && Board[59] == Empty && Board[58] == Empty && Board[57] == Empty &&
        !Attacked(59, them))
      moves.push_back(MoveCastleWhiteLong);
  }
  if (us == Black && Board[4] == BlackKing && !Attacked(4, them)) {
    if ((Castling & CastleRightBlackShort) && Board[5] == Empty && Board[6] == Empty && !Attacked(5, them))
      moves.push_back(MoveCastleBlackShort);
    if ((Castling & CastleRightBlackLong) && Board[3] == Empty && Board[2] == Empty && Board[1] == Empty &&
        !Attacked(3, them))
      moves.push_back(MoveCastleBlackLong);
  }
  return moves;
}

// The legal moves, found by making each pseudo-move with the engine's MakeMove
// and testing the mover's king; every make is checked to be undone exactly.
inline std::vector<Move> LegalMoves(PlyRecord* ply) {
  std::vector<Move> legal;
  // Taken once, before the loop: each move must return to this same state, so damage left by one
  // unmake also shows up in the moves after it.
  const Snapshot before = TakeSnapshot();
  for (Move move : PseudoMoves()) {
    Make(move, ply);
    // The side to move has already changed, so SideToMove ^ 1 is the player who just moved and
    // SideToMove the possible attacker.
    const bool ok = !Attacked(KingSquare[SideToMove ^ 1], SideToMove);
    UnmakeMove(move, ply);
    // An EXPECT, because the fatal ASSERT macros need a function returning void. A mismatch is
    // reported with the move word in hexadecimal and the loop goes on.
    EXPECT_TRUE(SameSnapshot(before, TakeSnapshot())) << std::hex << move;
    if (ok) legal.push_back(move);
  }
  return legal;
}

}  // namespace boardtest
