// Perft walks the whole legal move tree the way the search does it: generate
// pseudo-legal moves (evasions when in check), make each, drop it if
// KingLeftInCheck objects, recurse, unmake. Counting the leaves and comparing
// with the published totals checks generators, make/unmake and the check test
// together. The moves of the last ply are only counted, and made only where
// the check test needs the position after them.

#include "movegen/perft.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/castling.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/notation.h"
#include "board/position.h"
#include "board/tables.h"
#include "board/threadstate.h"
#include "eval/inittables.h"
#include "movegen/attacks.h"
#include "movegen/generators.h"

namespace {

// Room for the longest pseudo-legal list of any position; the lists of one
// line lie one after another in the buffer, as in the search.
constexpr int MaxListLength = 320;

PlyRecord PerftPlies[MaxPerftDepth + 1];
ScoredMove PerftMoves[(MaxPerftDepth + 1) * MaxListLength];
char PositionText[1024];

const char StartPosition[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

ScoredMove* GenerateCandidates(PlyRecord* ply, ScoredMove* list) {
  FindCheckers(*ply);
  const int kind = ply->Checkers ? GenerateEvasions : GenerateAll;
  return MoveGenerators[kind + SideToMove](list, *ply);
}

// A move that cannot expose its own king is legal without being made; on the
// last ply only the others are made, to ask KingLeftInCheck.
bool IsLegal(PlyRecord* ply, Move move, Bitboard exposing, int mover) {
  if (!MoveMayExposeKing(move, exposing)) return true;
  MakeMove(move, ply);
  const bool legal = !KingLeftInCheck(move, mover);
  UnmakeMove(move, ply);
  return legal;
}

std::uint64_t CountLeaves(PlyRecord* ply, ScoredMove* list, int depth) {
  ScoredMove* const end = GenerateCandidates(ply, list);
  SaveSnapshot(ply);
  const int mover = SideToMove;
  const Bitboard exposing = ExposingSquares(*ply);
  std::uint64_t leaves = 0;
  if (depth == 1) {
    for (const ScoredMove* entry = list; entry != end; ++entry) leaves += IsLegal(ply, entry->move, exposing, mover);
    return leaves;
  }
  for (const ScoredMove* entry = list; entry != end; ++entry) {
    const Move move = entry->move;
    const bool mayExposeKing = MoveMayExposeKing(move, exposing);
    MakeMove(move, ply);
    if (!mayExposeKing || !KingLeftInCheck(move, mover)) leaves += CountLeaves(ply + 1, end, depth - 1);
    UnmakeMove(move, ply);
  }
  return leaves;
}

int PrintUsage() {
  std::fprintf(stderr, "usage: velkor perft <depth 1..%d> [FEN]\n", MaxPerftDepth);
  return 1;
}

// The FEN may arrive as one argument or split into words by the shell.
bool JoinPositionText(int argc, char** argv) {
  if (argc <= 3) {
    std::strcpy(PositionText, StartPosition);
    return true;
  }
  PositionText[0] = 0;
  std::size_t length = 0;
  for (int i = 3; i < argc; ++i) {
    const std::size_t word = std::strlen(argv[i]);
    if (length + word + 2 > sizeof PositionText) return false;
    if (length) PositionText[length++] = ' ';
    std::memcpy(PositionText + length, argv[i], word + 1);
    length += word;
  }
  return true;
}

// A right needs its king and rook where the layout has them.
bool CastlingRightFits(int index) {
  const int side = index & 1;
  return !(Castling & CastleRightOfKind[index]) ||
         (Board[MoveFrom(Castlings.move[index])] == static_cast<Piece>(BlackKing - side) &&
          Board[Castlings.rookFrom[index]] == static_cast<Piece>(BlackRook - side));
}

// An en-passant square needs the pawn that has just passed over it.
bool EnPassantFits() {
  if (!EpSquare) return true;
  if (SideToMove == White)
    return EpSquare >= 16 && EpSquare < 24 && Board[EpSquare] == Empty && Board[EpSquare - 8] == Empty &&
           Board[EpSquare + 8] == BlackPawn;
  return EpSquare >= 40 && EpSquare < 48 && Board[EpSquare] == Empty && Board[EpSquare + 8] == Empty &&
         Board[EpSquare - 8] == WhitePawn;
}

// Make and unmake trust the position: a missing king, a king that could be
// taken, or a right or en-passant square without its pieces would corrupt it.
bool PositionFitForPerft() {
  if (WhiteKingSquare >= 64 || BlackKingSquare >= 64) return false;
  if (KingAttacks[WhiteKingSquare] & SquareBit[BlackKingSquare]) return false;
  if (KingLeftInCheck(0, SideToMove ^ 1)) return false;
  return CastlingRightFits(0) && CastlingRightFits(1) && CastlingRightFits(2) && CastlingRightFits(3) &&
         EnPassantFits();
}

// A castling right of a rook off its standard square only Chess960 has: its
// castlings are divided as the king taking that rook, as Chess960 writes them.
bool Chess960Castling() {
  for (int index = 0; index < 4; ++index)
    if ((Castling & CastleRightOfKind[index]) && Castlings.checkBefore[index]) return true;
  return false;
}

}  // namespace

std::uint64_t Perft(int depth) {
  if (depth <= 0) return 1;
  if (depth > MaxPerftDepth) return 0;
  return CountLeaves(PerftPlies, PerftMoves, depth);
}

int PerftCommand(int argc, char** argv) {
  if (argc < 3) return PrintUsage();
  char* rest = nullptr;
  const long depth = std::strtol(argv[2], &rest, 10);
  if (rest == argv[2] || *rest || depth < 1 || depth > MaxPerftDepth) return PrintUsage();
  if (!JoinPositionText(argc, argv)) return PrintUsage();

  InitTables();
  if (!ReadFen(PositionText) || !PositionFitForPerft()) {
    std::fprintf(stderr, "Illegal position: %s\n", PositionText);
    return 1;
  }
  StartGameAtPosition();
  PositionValid = true;
  if (Chess960Castling()) GameNotation = CastlingNotation::KingTakesRook;

  const auto start = std::chrono::steady_clock::now();
  PlyRecord* const root = PerftPlies;
  ScoredMove* const end = GenerateCandidates(root, PerftMoves);
  SaveSnapshot(root);
  const int mover = SideToMove;
  std::uint64_t total = 0;
  char text[8];
  for (const ScoredMove* entry = PerftMoves; entry != end; ++entry) {
    const Move move = entry->move;
    MakeMove(move, root);
    if (!KingLeftInCheck(move, mover)) {
      const std::uint64_t leaves = depth > 1 ? CountLeaves(root + 1, end, static_cast<int>(depth) - 1) : 1;
      MoveToText(text, move);
      std::printf("%s: %llu\n", text, static_cast<unsigned long long>(leaves));
      total += leaves;
    }
    UnmakeMove(move, root);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("\nNodes: %llu\nTime: %.3f s\nNodes per second: %.0f\n", static_cast<unsigned long long>(total),
              seconds, seconds > 0 ? total / seconds : 0.0);
  return 0;
}
