// A second, independent set of chess rules for checking the engine through
// its pipes: a plain 8x8 board of FEN letters, with its own move generation,
// check test and move making, and nothing taken from the engine's code. It
// speaks what the engine prints: coordinate moves (e2e4, e7e8q, castling as
// the king's move) and the four-field FEN of its "-FEN:" log lines, where a
// double step always leaves its en-passant square.
//
// A position may be a Chess960 one instead: each right to castle belongs to
// the rook standing on its square, the castling moves are written as the
// king taking its own rook (e1h1), as UCI_Chess960 has them, and the FEN's
// castling field names the rooks' files (Shredder-FEN, "HAha"); X-FEN's
// KQkq is read as well, for the outermost rook of that wing.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace reference {

struct Position {
  char board[64];  // a1 = 0, b1 = 1, ..., h8 = 63; '.' for an empty square
  bool whiteToMove = true;
  bool castling[4] = {false, false, false, false};  // K, Q, k, q
  int castlingRook[4] = {7, 0, 63, 56};              // the square of each right's rook
  bool chess960 = false;                             // castling rights by the rooks' files
  int epSquare = -1;                                 // the square a double step passed over
  int halfmoveClock = 0;                             // plies since the last capture or pawn move
};

inline int SquareOf(int file, int rank) { return rank * 8 + file; }
inline int FileOf(int square) { return square % 8; }
inline int RankOf(int square) { return square / 8; }
inline bool OnBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }
inline bool IsWhitePiece(char piece) { return piece >= 'A' && piece <= 'Z'; }
inline bool IsBlackPiece(char piece) { return piece >= 'a' && piece <= 'z'; }
inline bool IsOwn(const Position& position, char piece) {
  return position.whiteToMove ? IsWhitePiece(piece) : IsBlackPiece(piece);
}
inline bool IsEnemy(const Position& position, char piece) {
  return position.whiteToMove ? IsBlackPiece(piece) : IsWhitePiece(piece);
}

inline std::string SquareName(int square) {
  return std::string(1, static_cast<char>('a' + FileOf(square))) + static_cast<char>('1' + RankOf(square));
}

// The king's file on the side's back rank; -1 when it stands elsewhere.
inline int BackRankKingFile(const Position& position, bool white) {
  const int rank = white ? 0 : 7;
  for (int file = 0; file < 8; ++file)
    if (position.board[SquareOf(file, rank)] == (white ? 'K' : 'k')) return file;
  return -1;
}

// One Chess960 castling right, by its letter: a rook's file (Shredder-FEN),
// or X-FEN's K or Q for the outermost rook on that wing. Its wing is the
// rook's side of the king, or of the e-file when the king is not at home.
inline void ReadChess960Right(char letter, Position& position) {
  const bool white = IsWhitePiece(letter);
  const char upper = static_cast<char>(std::toupper(letter));
  const int rank = white ? 0 : 7;
  const int kingFile = BackRankKingFile(position, white);
  const int centre = kingFile < 0 ? 4 : kingFile;
  int file = upper - 'A';
  if (upper == 'K' || upper == 'Q') {
    const bool kingSide = upper == 'K';
    file = kingSide ? 7 : 0;
    for (int f = file; f != centre; f += kingSide ? -1 : 1)
      if (position.board[SquareOf(f, rank)] == (white ? 'R' : 'r')) {
        file = f;
        break;
      }
  }
  const int right = (white ? 0 : 2) + (file > centre ? 0 : 1);
  position.castling[right] = true;
  position.castlingRook[right] = SquareOf(file, rank);
}

// Standard chess reads KQkq alone, each right with its rook in its corner.
inline bool ReadCastling(const std::string& field, Position& position) {
  const int corners[4] = {7, 0, 63, 56};
  for (int i = 0; i < 4; ++i) {
    position.castling[i] = false;
    position.castlingRook[i] = corners[i];
  }
  if (!position.chess960) {
    for (int i = 0; i < 4; ++i) position.castling[i] = field.find("KQkq"[i]) != std::string::npos;
    return true;
  }
  if (field == "-") return true;
  for (char letter : field) {
    const char upper = static_cast<char>(std::toupper(letter));
    if (upper != 'K' && upper != 'Q' && (upper < 'A' || upper > 'H')) return false;
    ReadChess960Right(letter, position);
  }
  return true;
}

// A Chess960 position is read as one, castling by the rooks' files, when
// chess960 is given.
inline bool FromFen(const std::string& fen, Position& position, bool chess960 = false) {
  position.chess960 = chess960;
  std::istringstream fields(fen);
  std::string placement, side, castling = "-", ep = "-";
  fields >> placement >> side >> castling >> ep;
  for (char& square : position.board) square = '.';
  int file = 0;
  int rank = 7;
  for (char c : placement) {
    if (c == '/') {
      if (file != 8) return false;
      file = 0;
      --rank;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
    } else if (std::string("PNBRQKpnbrqk").find(c) != std::string::npos && file < 8 && rank >= 0) {
      position.board[SquareOf(file++, rank)] = c;
    } else {
      return false;
    }
  }
  if (rank != 0 || file != 8 || (side != "w" && side != "b")) return false;
  position.whiteToMove = side == "w";
  if (!ReadCastling(castling, position)) return false;
  position.epSquare = ep.size() == 2 ? SquareOf(ep[0] - 'a', ep[1] - '1') : -1;
  return true;
}

// Placement, side, castling and en-passant square, as the engine logs them.
inline std::string ToFen(const Position& position) {
  std::string fen;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      char piece = position.board[SquareOf(file, rank)];
      if (piece == '.') {
        ++empty;
        continue;
      }
      if (empty) fen += static_cast<char>('0' + empty);
      empty = 0;
      fen += piece;
    }
    if (empty) fen += static_cast<char>('0' + empty);
    if (rank > 0) fen += '/';
  }
  fen += position.whiteToMove ? " w " : " b ";
  std::string rights;
  for (int i = 0; i < 4; ++i) {
    if (!position.castling[i]) continue;
    const char file = static_cast<char>((i < 2 ? 'A' : 'a') + FileOf(position.castlingRook[i]));
    rights += position.chess960 ? file : "KQkq"[i];
  }
  fen += rights.empty() ? "-" : rights;
  fen += ' ';
  fen += position.epSquare < 0 ? "-" : SquareName(position.epSquare);
  return fen;
}

// Whether a piece of the given colour attacks the square.
inline bool Attacked(const Position& position, int square, bool byWhite) {
  const int file = FileOf(square);
  const int rank = RankOf(square);
  auto pieceAt = [&](int f, int r) { return OnBoard(f, r) ? position.board[SquareOf(f, r)] : '\0'; };
  auto is = [byWhite](char piece, char white) {
    return piece == (byWhite ? white : static_cast<char>(std::tolower(white)));
  };
  const int pawnRank = byWhite ? rank - 1 : rank + 1;
  if (is(pieceAt(file - 1, pawnRank), 'P') || is(pieceAt(file + 1, pawnRank), 'P')) return true;
  const int knightSteps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  for (const auto& step : knightSteps)
    if (is(pieceAt(file + step[0], rank + step[1]), 'N')) return true;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr)
      if ((df || dr) && is(pieceAt(file + df, rank + dr), 'K')) return true;
  const int lines[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  for (int i = 0; i < 8; ++i) {
    const char slider = i < 4 ? 'R' : 'B';
    for (int f = file + lines[i][0], r = rank + lines[i][1]; OnBoard(f, r); f += lines[i][0], r += lines[i][1]) {
      char piece = position.board[SquareOf(f, r)];
      if (piece == '.') continue;
      if (is(piece, slider) || is(piece, 'Q')) return true;
      break;
    }
  }
  return false;
}

inline bool InCheck(const Position& position, bool white) {
  const char king = white ? 'K' : 'k';
  for (int square = 0; square < 64; ++square)
    if (position.board[square] == king) return Attacked(position, square, !white);
  return true;  // no king: nothing sane to play
}

// Whether the move is a Chess960 castling: the king taking its own rook.
inline bool IsChess960Castling(const Position& position, int from, int to) {
  const char piece = position.board[from];
  const char target = position.board[to];
  return position.chess960 && (piece == 'K' || piece == 'k') &&
         target == (IsWhitePiece(piece) ? 'R' : 'r');
}

// The king to the g- or c-file, the rook beside it on the f- or d-file,
// whichever of them stands where the other lands.
inline void CastleChess960(Position& position, int kingFrom, int rookFrom) {
  const int rank = RankOf(kingFrom);
  const bool kingSide = FileOf(rookFrom) > FileOf(kingFrom);
  const char king = position.board[kingFrom];
  const char rook = position.board[rookFrom];
  position.board[kingFrom] = position.board[rookFrom] = '.';
  position.board[SquareOf(kingSide ? 6 : 2, rank)] = king;
  position.board[SquareOf(kingSide ? 5 : 3, rank)] = rook;
}

// A king moving, a rook leaving its square or a rook taken there ends that
// castling; in standard chess, any move from or to e1/e8 or a corner does.
inline void UpdateCastlingRights(Position& position, int from, int to) {
  const char piece = position.board[from];
  for (int i = 0; i < 4; ++i) {
    const bool white = i < 2;
    const int kingHome = white ? 4 : 60;
    const bool kingMoves = position.chess960 ? piece == (white ? 'K' : 'k') : from == kingHome || to == kingHome;
    if (kingMoves || from == position.castlingRook[i] || to == position.castlingRook[i]) position.castling[i] = false;
  }
}

// Plays a move from the list MovesOf gives, unchecked.
inline void Make(Position& position, const std::string& move) {
  const int from = SquareOf(move[0] - 'a', move[1] - '1');
  const int to = SquareOf(move[2] - 'a', move[3] - '1');
  char piece = position.board[from];
  UpdateCastlingRights(position, from, to);
  if (IsChess960Castling(position, from, to)) {
    CastleChess960(position, from, to);
    ++position.halfmoveClock;
    position.epSquare = -1;
    position.whiteToMove = !position.whiteToMove;
    return;
  }
  const bool pawn = piece == 'P' || piece == 'p';
  if (pawn && to == position.epSquare) position.board[SquareOf(FileOf(to), RankOf(from))] = '.';
  if (!position.chess960 && (piece == 'K' || piece == 'k') && std::abs(FileOf(to) - FileOf(from)) == 2) {
    const int rank = RankOf(from);
    const bool kingSide = FileOf(to) == 6;
    const int rookFrom = SquareOf(kingSide ? 7 : 0, rank);
    const int rookTo = SquareOf(kingSide ? 5 : 3, rank);
    position.board[rookTo] = position.board[rookFrom];
    position.board[rookFrom] = '.';
  }
  position.halfmoveClock = pawn || position.board[to] != '.' ? 0 : position.halfmoveClock + 1;
  if (move.size() == 5) piece = position.whiteToMove ? static_cast<char>(std::toupper(move[4])) : move[4];
  position.board[to] = piece;
  position.board[from] = '.';
  position.epSquare = pawn && std::abs(to - from) == 16 ? (from + to) / 2 : -1;
  position.whiteToMove = !position.whiteToMove;
}

inline void AddPawnMove(std::vector<std::string>& moves, int from, int to) {
  std::string text = SquareName(from) + SquareName(to);
  if (RankOf(to) == 0 || RankOf(to) == 7) {
    for (char promotion : std::string("qrbn")) moves.push_back(text + promotion);
  } else {
    moves.push_back(text);
  }
}

inline void PawnMoves(const Position& position, int from, std::vector<std::string>& moves) {
  const int forward = position.whiteToMove ? 1 : -1;
  const int file = FileOf(from);
  const int rank = RankOf(from);
  const int ahead = SquareOf(file, rank + forward);
  if (position.board[ahead] == '.') {
    AddPawnMove(moves, from, ahead);
    const int homeRank = position.whiteToMove ? 1 : 6;
    const int twoAhead = SquareOf(file, rank + 2 * forward);
    if (rank == homeRank && position.board[twoAhead] == '.') moves.push_back(SquareName(from) + SquareName(twoAhead));
  }
  for (int df : {-1, 1}) {
    if (!OnBoard(file + df, rank + forward)) continue;
    const int target = SquareOf(file + df, rank + forward);
    if (IsEnemy(position, position.board[target]) || target == position.epSquare) AddPawnMove(moves, from, target);
  }
}

inline void PieceMoves(const Position& position, int from, std::vector<std::string>& moves) {
  const char type = static_cast<char>(std::toupper(position.board[from]));
  const int knightSteps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  const int lines[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  auto tryTarget = [&](int file, int rank) {
    if (!OnBoard(file, rank)) return false;
    const char target = position.board[SquareOf(file, rank)];
    if (IsOwn(position, target)) return false;
    moves.push_back(SquareName(from) + SquareName(SquareOf(file, rank)));
    return target == '.';
  };
  const int file = FileOf(from);
  const int rank = RankOf(from);
  if (type == 'N') {
    for (const auto& step : knightSteps) tryTarget(file + step[0], rank + step[1]);
  } else if (type == 'K') {
    for (const auto& line : lines) tryTarget(file + line[0], rank + line[1]);
  } else {
    const int first = type == 'B' ? 4 : 0;
    const int last = type == 'R' ? 4 : 8;
    for (int i = first; i < last; ++i)
      for (int f = file + lines[i][0], r = rank + lines[i][1]; tryTarget(f, r); f += lines[i][0], r += lines[i][1]) {
      }
  }
}

inline void StandardCastlingMoves(const Position& position, std::vector<std::string>& moves) {
  const bool white = position.whiteToMove;
  const int rank = white ? 0 : 7;
  const char king = white ? 'K' : 'k';
  const char rook = white ? 'R' : 'r';
  if (position.board[SquareOf(4, rank)] != king || Attacked(position, SquareOf(4, rank), !white)) return;
  auto empty = [&](int file) { return position.board[SquareOf(file, rank)] == '.'; };
  auto safe = [&](int file) { return !Attacked(position, SquareOf(file, rank), !white); };
  if (position.castling[white ? 0 : 2] && position.board[SquareOf(7, rank)] == rook && empty(5) && empty(6) &&
      safe(5) && safe(6))
    moves.push_back(SquareName(SquareOf(4, rank)) + SquareName(SquareOf(6, rank)));
  if (position.castling[white ? 1 : 3] && position.board[SquareOf(0, rank)] == rook && empty(1) && empty(2) &&
      empty(3) && safe(3) && safe(2))
    moves.push_back(SquareName(SquareOf(4, rank)) + SquareName(SquareOf(2, rank)));
}

// Every square the king and the rook pass over or land on is empty but for
// the two of them, and the king passes over no attacked square; that the
// rook's leaving uncovers no check on the king's target is left to the test
// of every move.
inline void Chess960CastlingMoves(const Position& position, std::vector<std::string>& moves) {
  const bool white = position.whiteToMove;
  const int rank = white ? 0 : 7;
  const int kingFile = BackRankKingFile(position, white);
  if (kingFile < 0) return;
  const int kingSquare = SquareOf(kingFile, rank);
  if (Attacked(position, kingSquare, !white)) return;
  for (int i = white ? 0 : 2, last = i + 2; i < last; ++i) {
    const int rookSquare = position.castlingRook[i];
    const int rookFile = FileOf(rookSquare);
    const bool kingSide = i % 2 == 0;
    if (!position.castling[i] || position.board[rookSquare] != (white ? 'R' : 'r') ||
        (rookFile > kingFile) != kingSide)
      continue;
    const int kingTarget = kingSide ? 6 : 2;
    const int rookTarget = kingSide ? 5 : 3;
    bool clear = true;
    auto passes = [&](int a, int b, bool king) {
      for (int file = std::min(a, b); file <= std::max(a, b); ++file) {
        const int square = SquareOf(file, rank);
        if (square != kingSquare && square != rookSquare && position.board[square] != '.') clear = false;
        if (king && Attacked(position, square, !white)) clear = false;
      }
    };
    passes(rookFile, rookTarget, false);
    passes(kingFile, kingTarget, true);
    if (clear) moves.push_back(SquareName(kingSquare) + SquareName(rookSquare));
  }
}

inline void CastlingMoves(const Position& position, std::vector<std::string>& moves) {
  if (position.chess960) {
    Chess960CastlingMoves(position, moves);
  } else {
    StandardCastlingMoves(position, moves);
  }
}

inline std::vector<std::string> LegalMoves(const Position& position) {
  std::vector<std::string> candidates;
  for (int square = 0; square < 64; ++square) {
    const char piece = position.board[square];
    if (!IsOwn(position, piece)) continue;
    if (piece == 'P' || piece == 'p') {
      PawnMoves(position, square, candidates);
    } else {
      PieceMoves(position, square, candidates);
    }
  }
  CastlingMoves(position, candidates);
  std::vector<std::string> legal;
  for (const std::string& move : candidates) {
    Position after = position;
    Make(after, move);
    if (!InCheck(after, position.whiteToMove)) legal.push_back(move);
  }
  return legal;
}

inline bool IsLegal(const Position& position, const std::string& move) {
  for (const std::string& legal : LegalMoves(position))
    if (legal == move) return true;
  return false;
}

inline std::uint64_t Perft(const Position& position, int depth) {
  if (depth == 0) return 1;
  std::uint64_t count = 0;
  for (const std::string& move : LegalMoves(position)) {
    Position after = position;
    Make(after, move);
    count += Perft(after, depth - 1);
  }
  return count;
}

}  // namespace reference
