#include "gamefiles/pgnreader.h"

#include <cstring>

#include "board/fen.h"
#include "board/log.h"
#include "board/position.h"
#include "movegen/san.h"
#include "gamefiles/replay.h"

namespace {

constexpr int TagLineLimit = 510;
constexpr int TokenLimit = 10;

struct ResultForm {
  const char* text;
  char code;
  std::uint16_t bits;
};

const ResultForm ResultForms[4] = {
    {"1-0", 'W', ResultWhiteWins},
    {"0-1", 'B', ResultBlackWins},
    {"1/2-1/2", 'D', ResultDraw},
    {"*", '*', 0},
};

void LogChar(int c) {
  const char text[2] = {static_cast<char>(c), '\0'};
  LogText(text);
}

void SetResult(GameRecord& record, const ResultForm& form) {
  std::strcpy(record.resultText, form.text);
  record.resultCode = form.code;
}

// The form the text begins with, or nullptr.
const ResultForm* ResultFormOf(const char* text) {
  for (const ResultForm& form : ResultForms)
    if (std::strncmp(text, form.text, std::strlen(form.text)) == 0) return &form;
  return nullptr;
}

// The rest of the line, of which the first TagLineLimit characters are kept:
// a longer line must not end the reading of the file.
void ReadTagLine(std::istream& input, char* line) {
  int length = 0;
  for (int c = input.get(); c != EOF && c != '\n'; c = input.get())
    if (length < TagLineLimit) line[length++] = static_cast<char>(c);
  if (length > 0 && line[length - 1] == '\r') --length;
  line[length] = '\0';
}

void ReadResultTag(GameRecord& record, const char* line) {
  const char* value = line + 6;
  while (*value == ' ' || *value == '\t') ++value;
  if (*value != '\0') ++value;  // the opening quotation mark
  const ResultForm* form = ResultFormOf(value);
  if (!form) throw "Result Error 1";
  SetResult(record, *form);
}

// Comments and variations nest: each opening character needs its closing one.
void SkipNested(std::istream& input, char open, char close) {
  int depth = 1;
  while (depth > 0) {
    const int c = input.get();
    if (c == EOF) return;
    if (c == open) ++depth;
    if (c == close) --depth;
  }
}

}  // namespace

// A game given up at a token it could not read leaves the rest of its
// movetext behind; read as a game of its own, that rest could be taken for
// moves from the starting position. The next game begins with its tag section
// at the start of a line.
void SkipRestOfGame(std::istream& input) {
  bool lineStart = false;
  for (int c = input.get(); c != EOF; c = input.get()) {
    if (lineStart && c == '[') {
      input.unget();
      return;
    }
    if (c == '\n') lineStart = true;
    else if (c != ' ' && c != '\t' && c != '\r') lineStart = false;
  }
}

namespace {

std::uint16_t NoMoves(std::istream& input) {
  input >> std::ws;
  LogText(" {NOMOVES}");
  LogText("\n", true);
  return 0;
}

// A game longer than a record holds cannot be stored whole, and a cut one
// would claim a result its moves never reached. The plies read so far stay in
// the record without a result, as for an unfinished game, for a caller that
// wants only a game's opening.
std::uint16_t TooLong(GameRecord& record, std::istream& input, int ply) {
  LogText(" {TOOLONG}");
  LogText("\n", true);
  record.header = static_cast<std::uint16_t>(ply - 1);
  SkipRestOfGame(input);
  return 0;
}

std::uint16_t AbandonGame(GameRecord& record, std::istream& input, int ply) {
  LogText(record.text);
  LogText("ERROR");
  LogText("\n", true);
  PrintLine("move: %s, plyNo:%d\n", record.text, ply);
  SkipRestOfGame(input);
  return 0;
}

void PlayCheckedMove(GameRecord& record, Move move, int ply) {
  if (!IsGeneratedMove(move, false)) {
    PrintBoard(Board);
    PrintLine("move: %s, plyNo:%d\n", record.text, ply);
    LogText(record.text);
    LogText("MOVE NOT LEGAL 1");
    LogText("\n", true);
    throw "MOVE NOT LEGAL 1";
  }
  record.moves[ply] = move;
  if (!ReplayMove(move)) throw "MOVE NOT LEGAL 1";  // no room: cannot happen within GameMaxPlies
  if (ReplayedMoveExposesKing(move)) {
    PrintBoard(Board);
    PrintLine("move: %s, plyNo:%d\n", record.text, ply);
    throw "MOVE NOT LEGAL 2 - check revealed";
  }
}

// A result token in a game without a "Result" tag: a decided game needs the
// tag, as before; only an unfinished game ("*", read elsewhere) may lack it.
[[noreturn]] void ReadUntaggedResult(std::istream& input, int first) {
  char token[8] = {static_cast<char>(first)};
  int length = 1;
  for (int c = input.peek(); length < 7 && c != EOF && !std::strchr(" \t\r\n{(", c); c = input.peek()) {
    input.get();
    LogChar(c);
    token[length++] = static_cast<char>(c);
  }
  const ResultForm* form = ResultFormOf(token);
  if (!form || std::strlen(form->text) != static_cast<std::size_t>(length)) throw "wrong end result 1";
  throw "Result Error 2";
}

// After the digit c: true when it began the game's result token, which is then
// read to its end.
bool ReadResultToken(GameRecord& record, std::istream& input, int c) {
  const int next = input.peek();
  if (record.resultCode == '?') {
    if ((c != '0' && c != '1') || (next != '-' && next != '/')) return false;
    ReadUntaggedResult(input, c);
  }
  if (c != record.resultText[0] || next != record.resultText[1]) return false;
  for (const char* expected = record.resultText + 1; *expected; ++expected) {
    const int d = input.get();
    if (d == EOF) break;  // a result cut off by the end of the file still counts
    LogChar(d);
    if (d != *expected) throw "wrong end result 1";
  }
  return true;
}

std::uint16_t FinishGame(GameRecord& record, std::istream& input, int ply) {
  if (ply == 1) return NoMoves(input);
  if (record.resultCode == '?') throw "Result Error 2";
  const ResultForm* form = ResultFormOf(record.resultText);
  if (!form || std::strcmp(form->text, record.resultText) != 0) throw "wrong end result 2";
  record.header = static_cast<std::uint16_t>((ply - 1) | form->bits);
  return form->bits;
}

// Longest game the board can hold: the History stack keeps one entry per ply.
int ReplayLimit() {
  const int room = static_cast<int>(History + HistorySize - 1 - HistoryTop);
  return room < GameMaxPlies ? room : GameMaxPlies;
}

std::uint16_t ReadMovetext(GameRecord& record, std::istream& input) {
  const int limit = ReplayLimit();
  int ply = 1;
  while (input.good()) {
    input >> std::ws;
    const int c = input.get();
    if (c == '*') {
      if (record.resultCode == '?') SetResult(record, ResultForms[3]);
      if (record.resultCode != '*') throw "Result * error";
      break;
    }
    if (c >= '0' && c <= '9') {
      LogChar(c);
      if (ReadResultToken(record, input, c)) break;
      continue;  // a move number, or the number of an annotation
    }
    if (c == '.') {
      LogText(".");
      continue;
    }
    if (c == '$' || c == '\n' || c == '\t') continue;
    if (c == '{' || c == '(') {
      SkipNested(input, static_cast<char>(c), c == '{' ? '}' : ')');
      continue;
    }
    if (c != EOF) input.unget();
    const Move move = ReadSanToken(record, input);
    if (move == 0) return AbandonGame(record, input, ply);
    LogText(record.text);
    LogText(" ");
    if (ply > limit) return TooLong(record, input, ply);
    PlayCheckedMove(record, move, ply);
    ++ply;
  }
  return FinishGame(record, input, ply);
}

}  // namespace

bool ReadPgnTags(GameRecord& record, std::istream& input) {
  record.resultText[0] = '\0';
  record.resultCode = '?';
  input >> std::ws;
  LogText("\n", true);
  char line[TagLineLimit + 1];
  for (;;) {
    const int c = input.get();
    if (c == '{') {
      // A comment before or between the tags, such as a file's opening note.
      SkipNested(input, '{', '}');
    } else if (c == '[') {
      LogText("[");
      input >> std::ws;
      ReadTagLine(input, line);
      LogText(line);
      LogText("\n", true);
      if (std::strncmp(line, "Result", 6) == 0) ReadResultTag(record, line);
    } else {
      if (c != EOF) input.unget();
      break;
    }
    input >> std::ws;
  }
  LogText("\n", true);
  // A game without a "Result" tag keeps the code '?': if it turns out to be
  // unfinished ("*") it is skipped like any unfinished game, and otherwise
  // its end throws "Result Error 2".
  return input.good();
}

Move ReadSanToken(GameRecord& record, std::istream& input) {
  int length = 0;
  bool cutOff = false;
  while (length < TokenLimit) {
    const int c = input.get();
    if (c == EOF) {
      cutOff = true;
      break;
    }
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '{') {
      input.unget();
      break;
    }
    record.text[length++] = static_cast<char>(c);
  }
  record.text[length] = '\0';
  // The end of the file inside a token means the game was cut off.
  return cutOff ? 0 : ParseSan(record.text);
}

std::uint16_t ReadPgnGame(GameRecord& record, std::istream& input) {
  record.header = 0;
  if (!ReadPgnTags(record, input)) return 0;
  if (!input.good()) return NoMoves(input);
  BeginReplay();
  try {
    const std::uint16_t bits = ReadMovetext(record, input);
    EndReplay(record.moves);
    return bits;
  } catch (...) {
    EndReplay(record.moves);
    throw;
  }
}
