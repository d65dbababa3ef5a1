#include "engine/xboardmove.h"

#include "board/log.h"
#include "board/notation.h"
#include "board/position.h"
#include "engine/engine.h"
#include "engine/xboardoutput.h"

namespace {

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

// The side to move is now the opponent.
const char* ResultAfterOwnMove(int score) {
  switch (GameAfterOwnMove(score)) {
    case OwnMoveOutcome::MatesInOne:
      return SideToMove == Black ? "1-0 {Velkor mates 1}\n" : "0-1 {Velkor mates 1}\n";
    case OwnMoveOutcome::MatesFoundInTable:
      return SideToMove == Black ? "1-0 {Velkor mates 1#}\n" : "0-1 {Velkor mates 1#}\n";
    case OwnMoveOutcome::Repetition:
      return "1/2-1/2 {Draw by 3 fold repetition (22)}\n";
    case OwnMoveOutcome::FiftyMoves:
      return "1/2-1/2 {Draw by 50 moves rule (33)}\n";
    case OwnMoveOutcome::NoMaterial:
      return "1/2-1/2 {Draw by insufficient material to mate (44)}\n";
    default:
      return nullptr;
  }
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

}  // namespace

bool PlayBookMove() {
  if (Move move = BookMoveHere()) {
    char text[8];
    PlayGameMove(move);
    MoveToText(text, move);
    PrintLine("move %s\n", text);
    LogLine("-M: move(book): %s", text);
    NoteBookMovePlayed();
    EngineState = Waiting;
    return true;
  }
  return false;
}

void PlayEngineMove(const SearchLimits& limits, ThinkingListener listen) {
  // The engine's clock runs from here, whatever the search did before; what
  // arrives during the think is for the next move.
  const std::uint32_t moveStart = ClockTicks();
  const MoveTime time = PlanSearchTime(limits, SideToMove);
  bool wasPondering = EngineState == Pondering;
  if (!wasPondering) {
    EngineState = Thinking;
    StartSearch(limits);
  }
  EngineState = Thinking;
  StartMoveClock(time, moveStart, wasPondering);
  ThinkingEnd end = listen();
  if (end == ThinkingInterrupted) {
    StopSearch();
    EngineState = Waiting;  // still playing its side; the word that came decides what follows
    LogLine("-M: think stopped, no move played");
    return;
  }
  if (end == MoveNowAsked) {
    StopSearch();
  } else {
    StopDueSearch();
  }

  if (wasPondering) PrintHeldFinalLines();
  ScoredMove result = LastSearchResult();
  const char* resultLine = ResultOfFinishedGame(result.move);
  bool played = !resultLine && PlaySearchedMove(result.move, result.score, resultLine);
  EngineState = Waiting;
  if (resultLine) {
    PrintLine("%s", resultLine);
  } else if (played && PonderEnabled) {
    StartPondering(limits);
  }
  if (EngineState == Waiting) LogLine("- NO ponder move");
}
