#include "engine/uciposition.h"

#include <cctype>
#include <cstring>

#include "board/fen.h"
#include "board/log.h"
#include "board/notation.h"
#include "board/position.h"
#include "book/book.h"
#include "engine/engine.h"
#include "engine/ucitext.h"

namespace {

constexpr int SetupSize = 256;
// More moves than any position line of the command buffer can carry.
constexpr int MaxGameMoves = 16384;
constexpr int MoveTextSize = 6;

// The game on the board: its setup and the moves played from it, in the
// engine's own coordinate text, so that the next "position" of the same game
// only plays what is new, and the table keeps what it learnt.
char GameSetup[SetupSize];
bool GameKnown = false;
char PlayedMoves[MaxGameMoves][MoveTextSize];
int PlayedCount = 0;

char* MoveWords[MaxGameMoves];

bool SetUp(const char* setup) {
  const SetupProblem problem = SetUpGame(setup);
  if (problem == SetupProblem::BookUnreadable) {
    PrintLine("info string BOOK ERROR! %s cannot be read; the engine searches from the first move\n", BookFileName);
    LogLine("-\ttellusererror BOOK ERROR!\n");
  }
  if (problem == SetupProblem::PositionRefused || problem == SetupProblem::EpdMoveUnknown) return false;
  std::strcpy(GameSetup, setup);
  GameKnown = true;
  PlayedCount = 0;
  return true;
}

bool PlayMoveText(const char* text) {
  if (PlayedCount == MaxGameMoves) return false;
  Move move = TextToMove(text);
  if (move == 0 || !IsLegalGameMove(move) || !PlayGameMove(move)) return false;
  MoveToText(PlayedMoves[PlayedCount++], move);
  return true;
}

// A refused setup leaves the board in pieces: the last good game goes back on.
void RestoreGame() {
  if (!GameKnown) {
    PositionValid = false;
    return;
  }
  int count = PlayedCount;
  static char moves[MaxGameMoves][MoveTextSize];
  std::memcpy(moves, PlayedMoves, sizeof(moves[0]) * static_cast<std::size_t>(count));
  char setup[SetupSize];
  std::strcpy(setup, GameSetup);
  SetUp(setup);
  for (int i = 0; i < count; ++i) PlayMoveText(moves[i]);
}

// The FEN's board, side, castling and en-passant fields, up to "moves" or
// the end of the line; the move counters are read by no rule here and may be
// left out.
bool ReadFen(char*& cursor, char* setup, bool& movesFollow) {
  setup[0] = '\0';
  int fields = 0;
  for (char* word; (word = NextUciWord(cursor));) {
    if (std::strcmp(word, "moves") == 0) {
      movesFollow = true;
      break;
    }
    if (++fields > 6) return false;
    if (fields > 4) continue;
    if (std::strlen(setup) + std::strlen(word) + 2 > SetupSize) return false;
    if (fields > 1) std::strcat(setup, " ");
    std::strcat(setup, word);
  }
  return fields > 0;
}

// After "startpos" only "moves" may follow.
bool ReadStartpos(char*& cursor, char* setup, bool& movesFollow) {
  std::strcpy(setup, StartPosition);
  const char* word = NextUciWord(cursor);
  movesFollow = word != nullptr;
  return !word || std::strcmp(word, "moves") == 0;
}

bool SameMoveText(const char* word, const char* played) {
  for (; *word && *played; ++word, ++played)
    if (std::tolower(static_cast<unsigned char>(*word)) != *played) return false;
  return *word == *played;
}

// Takes the game back to its first `keep` moves; false when it cannot.
bool TakeBackTo(int keep) {
  int extra = PlayedCount - keep;
  if (extra > GameMovesToTakeBack()) return false;
  for (; extra > 0; --extra) {
    if (!TakeBackGameMove()) return false;
    --PlayedCount;
  }
  return true;
}

int CommonMoves(int count) {
  int common = 0;
  while (common < count && common < PlayedCount && SameMoveText(MoveWords[common], PlayedMoves[common])) ++common;
  return common;
}

int SplitMoves(char*& cursor) {
  int count = 0;
  while (char* word = NextUciWord(cursor)) {
    if (count == MaxGameMoves) break;
    MoveWords[count++] = word;
  }
  return count;
}

}  // namespace

void UciPosition(char* arguments) {
  char* cursor = arguments;
  const char* kind = NextUciWord(cursor);
  char setup[SetupSize];
  bool movesFollow = false;
  const bool read = kind && (std::strcmp(kind, "startpos") == 0   ? ReadStartpos(cursor, setup, movesFollow)
                             : std::strcmp(kind, "fen") == 0 ? ReadFen(cursor, setup, movesFollow)
                                                             : false);
  if (!read) {
    PrintLine("info string position: expected startpos or fen <FEN>, then moves; the position is kept\n");
    return;
  }
  const int count = movesFollow ? SplitMoves(cursor) : 0;
  const bool sameGame = GameKnown && PositionValid && std::strcmp(setup, GameSetup) == 0;
  if (!sameGame || !TakeBackTo(CommonMoves(count))) {
    if (!SetUp(setup)) {
      LogLine("-M: tellusererror Illegal position");
      PrintLine("info string illegal position: %s; the last position is kept\n", setup);
      RestoreGame();
      return;
    }
  }
  for (int i = PlayedCount; i < count; ++i) {
    if (!PlayMoveText(MoveWords[i])) {
      LogLine("-M: illegal move ignored: %s", MoveWords[i]);
      PrintLine("info string illegal move: %s; the position before it is kept\n", MoveWords[i]);
      break;
    }
  }
}

void UciNewGame() { GameKnown = false; }

void EnsureUciPosition() {
  if (PositionValid) return;
  PrintLine("info string no position given: searching the start position\n");
  if (!SetUp(StartPosition)) PositionValid = false;
}
