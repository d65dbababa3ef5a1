// One game in memory, and the GAME file: games stored back to back as their
// header word (ply count and result) followed by their move words, all 16-bit
// little-endian, from the standard starting position.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>

#include "board/types.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "GAME records are read and written as blocks of little-endian words");

// Every stored game starts here; the converters set it up once per file.
inline constexpr const char* StartPositionText = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

inline constexpr int GameMaxPlies = 1023;
inline constexpr std::uint16_t GamePlyMask = 0x3FFF;
inline constexpr std::uint16_t ResultMask = 0xC000;
inline constexpr std::uint16_t ResultBlackWins = 0x4000;
inline constexpr std::uint16_t ResultWhiteWins = 0x8000;
inline constexpr std::uint16_t ResultDraw = 0xC000;

struct GameRecord {
  char text[11];       // work text: a SAN token being read, or a move being written
  char resultText[8];  // "1-0", "0-1", "1/2-1/2", "*" or empty
  char resultCode;     // 'W', 'B', 'D', '*', or '?' while unknown
  // The header word and the moves form the one block a GAME file stores:
  // moves[i] is ply i, and word 0 is the header.
  union {
    std::uint16_t header;
    Move moves[GameMaxPlies + 1];
  };
};

inline int PlyCount(const GameRecord& record) { return record.header & GamePlyMask; }

// False at the end of the input, also for a record cut short there. Throws
// "WRONG RESULT" for a damaged record: a result field of 0, or more plies
// than a record can hold.
bool ReadGame(GameRecord& record, std::istream& input);
void WriteGame(const GameRecord& record, std::ostream& output);
bool SameGame(const GameRecord& a, const GameRecord& b);
// Scans the whole file for an equal record, keeping the read position. The
// converters use the hashed index of gameindex.h instead; this is the plain
// reference answer.
bool GameExists(const GameRecord& record, std::istream& file);
// The result text and code of a header's result field (0 gives "*").
void DecodeResult(GameRecord& record);
