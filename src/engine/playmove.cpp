#include "engine/playmove.h"

#include <cstring>

#include "board/fen.h"
#include "board/log.h"
#include "board/makemove.h"
#include "board/notation.h"
#include "board/position.h"
#include "engine/commandloop.h"
#include "engine/enginethread.h"
#include "engine/settings.h"
#include "engine/takeback.h"
#include "movegen/attacks.h"
#include "movegen/generators.h"
#include "search/draw.h"
#include "search/hashtable.h"
#include "search/search.h"
#include "search/searchstack.h"

Move PonderMove = 0;
PlyRecord PonderRecord;

namespace {

// Room for every pseudo-legal move of any position a text can set up: no
// square sends a piece to more than 27 squares.
ScoredMove LegalityList[64 * 27 + 64];
ScoredMove ReplyList[64 * 27 + 64];  // the mate test's, beside the legality test's

// The game position after the pondered move. The command loop's move parser
// must keep seeing the position before it while the search runs, and the one
// after it once the opponent has really played it.
Piece PonderGameBoard[64];
CastleRights PonderGameCastling;
std::uint8_t PonderGameEp;
std::uint64_t PonderKey;
int PonderSide;
HistoryEntry PonderHistoryBefore;  // the game's last History entry before the pondered move

constexpr int ScoreMateInOne = 8099;
constexpr int ScoreMateFound = 8050;

const char* ResultOfFinishedGame(Move move) {
  switch (move) {
    case MoveMated:
      return SideToMove == White ? "0-1 {Velkor mated 0}\n" : "1-0 {Velkor mated 0}\n";
    case MoveStalemate:
      return "1/2-1/2 {Draw by stalemate (1)}\n";
    case MoveRepetition:
      return "1/2-1/2 {Draw by 3 fold repetition (2)}\n";
    case MoveFiftyMoves:
      return "1/2-1/2 {Draw by 50 moves rule (3)}\n";
    case MoveNoMaterial:
      return "1/2-1/2 {Draw by insufficient material to mate (4)}\n";
    default:
      return nullptr;
  }
}

// The side to move is now the opponent, who has just been mated.
const char* MateLine(bool announcedFromTable) {
  if (announcedFromTable)
    return SideToMove == Black ? "1-0 {Velkor mates 1#}\n" : "0-1 {Velkor mates 1#}\n";
  return SideToMove == Black ? "1-0 {Velkor mates 1}\n" : "0-1 {Velkor mates 1}\n";
}

const char* DrawAfterOwnMove() {
  switch (CheckDraw(2)) {
    case MoveRepetition:
      return "1/2-1/2 {Draw by 3 fold repetition (22)}\n";
    case MoveFiftyMoves:
      return "1/2-1/2 {Draw by 50 moves rule (33)}\n";
    case MoveNoMaterial:
      return "1/2-1/2 {Draw by insufficient material to mate (44)}\n";
    default:
      return nullptr;
  }
}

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

// What the game looks like after the engine's move: mate, a draw, or nothing.
const char* ResultAfterOwnMove(int score) {
  if (score > ScoreMateFound && SideToMoveIsMated()) {
    if (score == ScoreMateInOne) return MateLine(false);
    HashEntry* entry = FindHashEntry();
    if (entry && EntryMove(*entry) == MoveMated) return MateLine(true);
    return nullptr;
  }
  return DrawAfterOwnMove();
}

// Plays the searched move on the game and announces it; false when there was
// nothing to play.
bool PlaySearchedMove(Move move, int score, const char*& resultLine) {
  char text[8];
  // A search always leaves a legal move unless the game is over; should it
  // ever not, playing a wrong word would wreck the game position.
  if (!IsLegalGameMove(move)) {
    LogLine("-M: search left no playable move");
    return false;
  }
  PlayGameMove(move);
  MoveToText(text, move);
  PrintLine("move %s\n", text);
  LogLine("move %s\tscore: %d", text, score);
  resultLine = ResultAfterOwnMove(score);
  return true;
}

void MakePonderMove(Move move) {
  PonderHistoryBefore = *HistoryTop;
  CurrentPly = &PonderRecord;
  MakeMove(move, &PonderRecord);
  CurrentPly = SearchStack;
  std::memcpy(PonderGameBoard, Board, sizeof PonderGameBoard);
  PonderGameCastling = Castling;
  PonderGameEp = EpSquare;
  PonderKey = HashKey;
  PonderSide = SideToMove;
}

// Plays the table's expected reply on the board and searches on the
// opponent's time.
void StartPondering() {
  HashEntry* entry = FindHashEntry();
  if (!entry) return;
  Move expected = EntryMove(*entry);
  if (expected == 0 || !IsLegalGameMove(expected)) return;
  SaveSnapshot(&PonderRecord);
  EngineState = Pondering;
  PonderMove = expected;
  MakePonderMove(expected);
  StartEngine(SearchDepthForMove());
  char text[8];
  MoveToText(text, expected);
  LogLine("-ponder move: %s", text);
}

}  // namespace

std::uint32_t MoveWaitMs(bool wasPondering) {
  if (!wasPondering) return MoveTimeMs();
  std::int64_t left = std::int64_t(SearchStartTicks.load()) + MoveTimeMs() - ClockTicks();
  if (left <= 0) return 0;
  return left < 0xFFFFFFFFLL ? static_cast<std::uint32_t>(left) : 0xFFFFFFFEu;
}

Move BookMoveHere() {
  HashEntry* entry = FindHashEntry();
  if (!entry || EntryGeneration(*entry) != 0 || !IsLegalGameMove(EntryMove(*entry))) return 0;
  return EntryMove(*entry);
}

Move ExpectedReplyTo(Move move) {
  SaveSnapshot(&PonderRecord);
  CurrentPly = &PonderRecord;
  MakeMove(move, &PonderRecord);
  CurrentPly = SearchStack;
  const HashEntry* entry = FindHashEntry();
  Move reply = entry ? EntryMove(*entry) : 0;
  if (!IsLegalGameMove(reply)) reply = 0;
  CurrentPly = &PonderRecord;
  UnmakeMove(move, &PonderRecord);
  CurrentPly = SearchStack;
  return reply;
}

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

bool PlayBookMove() {
  if (Move move = BookMoveHere()) {
    char text[8];
    PlayGameMove(move);
    MoveToText(text, move);
    PrintLine("move %s\n", text);
    LogLine("-M: move(book): %s", text);
    BookMovePlayed = 1;
    EngineState = Waiting;
    return true;
  }
  if (BookMovePlayed) {
    BookMovePlayed = 0;
    ExtendTimeOutOfBook();
  }
  return false;
}

void PlayEngineMove() {
  // The engine's clock runs from here, whatever the search did before.
  const std::uint32_t moveStart = ClockTicks();
  const std::uint32_t budgetMs = MoveBudgetMs();
  bool wasPondering = EngineState == Pondering;
  if (!wasPondering) {
    EngineState = Thinking;
    StartEngine(SearchDepthForMove());
  }
  EngineState = Thinking;
  // Settings that arrive during the think are for the next move.
  const std::uint32_t failLowTimeMs = FailLowTimeMs();
  LogLine("M-WAIT %u", ClockTicks());
  ThinkingEnd end = ListenWhileThinking(MoveWaitMs(wasPondering));
  if (end == ThinkingInterrupted) {
    StopEngine();
    EngineState = Waiting;  // still playing its side; the word that came decides what follows
    LogLine("-M: think stopped, no move played");
    return;
  }
  if (end == MoveNowAsked) {
    StopEngine();
  } else {
    StopEngineConditional(failLowTimeMs, TimeLeftOfBudgetMs(budgetMs, ClockTicks() - moveStart));
  }

  if (wasPondering) PrintHeldFinalLines();
  ScoredMove result = SearchResult;
  const char* resultLine = ResultOfFinishedGame(result.move);
  bool played = !resultLine && PlaySearchedMove(result.move, result.score, resultLine);
  EngineState = Waiting;
  if (resultLine) {
    PrintLine("%s", resultLine);
  } else if (played && PonderEnabled) {
    StartPondering();
  }
  if (EngineState == Waiting) LogLine("- NO ponder move");
}

void AcceptPonderMove() {
  RecordGameMove(PonderMove, PonderRecord, PonderHistoryBefore, PonderKey, PonderSide);
  PonderMove = 0;
  std::memcpy(GameBoard, PonderGameBoard, sizeof GameBoard);
  GameCastling = PonderGameCastling;
  GameEpSquare = PonderGameEp;
  LogLine("%x %x", static_cast<unsigned>(PonderKey >> 32), static_cast<unsigned>(PonderKey));
}

void TakeBackPonderMove() {
  if (PonderMove == 0) return;
  CurrentPly = &PonderRecord;
  UnmakeMove(PonderMove, &PonderRecord);
  CurrentPly = SearchStack;
  PonderMove = 0;
}

Move ExpectedMove() {
  int state = EngineState.load();
  if (state == Pondering) return PonderMove;
  // A search owns the table and the board while it runs.
  if ((state != Waiting && state != Idle) || !PositionValid) return 0;
  HashEntry* entry = FindHashEntry();
  if (!entry || !IsLegalGameMove(EntryMove(*entry))) return 0;
  return EntryMove(*entry);
}
