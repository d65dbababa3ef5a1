#include "engine/gamemoves.h"

#include "board/castling.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/position.h"
#include "movegen/attacks.h"
#include "movegen/generators.h"
#include "search/draw.h"
#include "search/hashtable.h"
#include "search/scores.h"
#include "search/searchstack.h"

namespace {

// Room for every pseudo-legal move of any position a text can set up: no
// square sends a piece to more than 27 squares.
ScoredMove LegalityList[64 * 27 + 64];
ScoredMove ReplyList[64 * 27 + 64];  // the mate test's, beside the legality test's

// The scratch record for looking one move ahead of the game position.
PlyRecord LookAheadRecord;

constexpr int ScoreMateInOne = MateScore - 1;
constexpr int ScoreMateFound = 8050;

// Mate scores in the table keep the distance of the search that stored them,
// so a score of mate with this very move can come from a mate further off (a
// position met again after a take-back, or by another road). Only a side to
// move that is in check and has no legal reply is mated.
bool SideToMoveIsMated() {
  if (!KingLeftInCheck(0, SideToMove)) return false;
  ScoredMove* end = MoveGenerators[GenerateAll + SideToMove](ReplyList, *CurrentPly);
  for (ScoredMove* entry = ReplyList; entry < end; ++entry) {
    Move reply = entry->move;
    SaveSnapshot(CurrentPly);
    MakeMove(reply, CurrentPly);
    bool exposesKing = KingLeftInCheck(reply, SideToMove ^ 1);
    UnmakeMove(reply, CurrentPly);
    if (!exposesKing) return false;
  }
  return true;
}

OwnMoveOutcome DrawAfterOwnMove() {
  switch (CheckDraw(2)) {
    case MoveRepetition:
      return OwnMoveOutcome::Repetition;
    case MoveFiftyMoves:
      return OwnMoveOutcome::FiftyMoves;
    case MoveNoMaterial:
      return OwnMoveOutcome::NoMaterial;
    default:
      return OwnMoveOutcome::GameGoesOn;
  }
}

}  // namespace

bool IsLegalGameMove(Move move) {
  if (move == 0 || MoveKindOf(move) == Special) return false;
  ScoredMove* end = MoveGenerators[GenerateAll + SideToMove](LegalityList, *CurrentPly);
  bool generated = false;
  for (ScoredMove* entry = LegalityList; entry < end && !generated; ++entry)
    generated = entry->move == move;
  if (!generated) return false;
  PlyRecord* record = CurrentPly;
  SaveSnapshot(record);
  MakeMove(move, record);
  bool exposesKing = KingLeftInCheck(move, SideToMove ^ 1);
  UnmakeMove(move, record);
  return !exposesKing;
}

int LegalGameMoves(Move* moves) {
  static ScoredMove generated[64 * 27 + 64];
  ScoredMove* end = MoveGenerators[GenerateAll + SideToMove](generated, *CurrentPly);
  int count = 0;
  for (ScoredMove* entry = generated; entry < end && count < 256; ++entry)
    if (IsLegalGameMove(entry->move)) moves[count++] = entry->move;
  return count;
}

Move BookMoveHere() {
  if (Chess960Game()) return 0;  // the book's moves are standard chess
  HashEntry* entry = FindHashEntry();
  if (!entry || EntryGeneration(*entry) != 0 || !IsLegalGameMove(EntryMove(*entry))) return 0;
  return EntryMove(*entry);
}

Move ExpectedReplyTo(Move move) {
  SaveSnapshot(&LookAheadRecord);
  CurrentPly = &LookAheadRecord;
  MakeMove(move, &LookAheadRecord);
  CurrentPly = SearchStack;
  const HashEntry* entry = FindHashEntry();
  Move reply = entry ? EntryMove(*entry) : 0;
  if (!IsLegalGameMove(reply)) reply = 0;
  CurrentPly = &LookAheadRecord;
  UnmakeMove(move, &LookAheadRecord);
  CurrentPly = SearchStack;
  return reply;
}

// The side to move is now the opponent.
OwnMoveOutcome GameAfterOwnMove(int score) {
  if (score > ScoreMateFound && SideToMoveIsMated()) {
    if (score == ScoreMateInOne) return OwnMoveOutcome::MatesInOne;
    HashEntry* entry = FindHashEntry();
    if (entry && EntryMove(*entry) == MoveMated) return OwnMoveOutcome::MatesFoundInTable;
    return OwnMoveOutcome::GameGoesOn;
  }
  return DrawAfterOwnMove();
}
