#include "board/tables.h"

#include "board/threadstate.h"

Bitboard KingAttacks[64];
Bitboard KnightAttacks[64];
Bitboard WhitePawnAttacks[64];
Bitboard BlackPawnAttacks[64];
Bitboard RankAttacks[64][256];
Bitboard FileAttacks[64][256];
Bitboard DiagA1H8Attacks[64][256];
Bitboard DiagA8H1Attacks[64][256];
Bitboard SquareBit[64];
Bitboard BitR90[64];
Bitboard BitA1H8[64];
Bitboard BitA8H1[64];
Bitboard FileMask[64];
Bitboard AdjacentFiles[64];
Bitboard WhitePassedMask[64];
Bitboard BlackPassedMask[64];
Bitboard WhiteFrontSpan[64];
Bitboard BlackFrontSpan[64];
Bitboard QueenEmpty[64];
Bitboard RookEmpty[64];
Bitboard BishopEmpty[64];
Bitboard EpMaskR90[64];
Bitboard EpMaskA1H8[64];
Bitboard EpMaskA8H1[64];

// Constant data: 64 - start - length of the square's diagonal in the rotated
// rotated layouts, and 2^length - 1. Row of a8 first.
const std::uint8_t ShiftA1H8[64] = {
    63, 61, 58, 54, 49, 43, 36, 28,
    61, 58, 54, 49, 43, 36, 28, 21,
    58, 54, 49, 43, 36, 28, 21, 15,
    54, 49, 43, 36, 28, 21, 15, 10,
    49, 43, 36, 28, 21, 15, 10,  6,
    43, 36, 28, 21, 15, 10,  6,  3,
    36, 28, 21, 15, 10,  6,  3,  1,
    28, 21, 15, 10,  6,  3,  1,  0,
};

const std::uint8_t ShiftA8H1[64] = {
    28, 36, 43, 49, 54, 58, 61, 63,
    21, 28, 36, 43, 49, 54, 58, 61,
    15, 21, 28, 36, 43, 49, 54, 58,
    10, 15, 21, 28, 36, 43, 49, 54,
     6, 10, 15, 21, 28, 36, 43, 49,
     3,  6, 10, 15, 21, 28, 36, 43,
     1,  3,  6, 10, 15, 21, 28, 36,
     0,  1,  3,  6, 10, 15, 21, 28,
};

const std::uint8_t MaskA1H8[64] = {
      1,   3,   7,  15,  31,  63, 127, 255,
      3,   7,  15,  31,  63, 127, 255, 127,
      7,  15,  31,  63, 127, 255, 127,  63,
     15,  31,  63, 127, 255, 127,  63,  31,
     31,  63, 127, 255, 127,  63,  31,  15,
     63, 127, 255, 127,  63,  31,  15,   7,
    127, 255, 127,  63,  31,  15,   7,   3,
    255, 127,  63,  31,  15,   7,   3,   1,
};

const std::uint8_t MaskA8H1[64] = {
    255, 127,  63,  31,  15,   7,   3,   1,
    127, 255, 127,  63,  31,  15,   7,   3,
     63, 127, 255, 127,  63,  31,  15,   7,
     31,  63, 127, 255, 127,  63,  31,  15,
     15,  31,  63, 127, 255, 127,  63,  31,
      7,  15,  31,  63, 127, 255, 127,  63,
      3,   7,  15,  31,  63, 127, 255, 127,
      1,   3,   7,  15,  31,  63, 127, 255,
};

namespace {

// The bit a square at layout position i (0..63) occupies: bit 63 - i.
constexpr Bitboard PositionBit(int position) { return 0x8000000000000000ULL >> position; }

// Position of the first square of diagonal number n (0..14) in a layout that
// lists diagonals of lengths 1, 2, ..., 8, 7, ..., 1, and that diagonal's length.
constexpr int DiagonalStart(int n) {
  if (n <= 7) return n * (n + 1) / 2;
  int start = 36;
  for (int k = 8; k < n; ++k) start += 15 - k;
  return start;
}
constexpr int DiagonalLength(int n) { return n <= 7 ? n + 1 : 15 - n; }

// a1-h8 diagonals: number row + file, listed from the lowest file.
constexpr int A1H8Number(int sq) { return RowOf(sq) + FileOf(sq); }
constexpr int A1H8LowestFile(int n) { return n <= 7 ? 0 : n - 7; }
// a8-h1 diagonals: file - row = k for k = 7 .. -7, i.e. number 7 - k.
constexpr int A8H1Number(int sq) { return 7 - (FileOf(sq) - RowOf(sq)); }
constexpr int A8H1LowestFile(int n) { return n <= 7 ? 7 - n : 0; }

constexpr int R90Position(int sq) { return 8 * (7 - FileOf(sq)) + RowOf(sq); }
constexpr int A1H8Position(int sq) {
  const int n = A1H8Number(sq);
  return DiagonalStart(n) + FileOf(sq) - A1H8LowestFile(n);
}
constexpr int A8H1Position(int sq) {
  const int n = A8H1Number(sq);
  return DiagonalStart(n) + FileOf(sq) - A8H1LowestFile(n);
}

constexpr bool OnBoard(int row, int file) { return row >= 0 && row < 8 && file >= 0 && file < 8; }
constexpr Bitboard BitOf(int row, int file) { return 0x8000000000000000ULL >> (8 * row + file); }

Bitboard StepSet(int sq, const int (*steps)[2], int count) {
  Bitboard set = 0;
  for (int i = 0; i < count; ++i) {
    const int row = RowOf(sq) + steps[i][0], file = FileOf(sq) + steps[i][1];
    if (OnBoard(row, file)) set |= BitOf(row, file);
  }
  return set;
}

// Attacks along one line: the square sits at index `index` of a line of
// `length` squares; `squareAt(i)` turns a line index into a board square and
// byte bit `length - 1 - i` holds line index i (so bit 0 is the last index).
template <typename SquareAt>
Bitboard LineAttacks(int index, int length, unsigned byte, SquareAt squareAt) {
  Bitboard set = 0;
  for (int i = index + 1; i < length; ++i) {
    set |= 0x8000000000000000ULL >> squareAt(i);
    if (byte & (1u << (length - 1 - i))) break;
  }
  for (int i = index - 1; i >= 0; --i) {
    set |= 0x8000000000000000ULL >> squareAt(i);
    if (byte & (1u << (length - 1 - i))) break;
  }
  return set;
}

}  // namespace

Bitboard RotateR90(Bitboard bb) {
  Bitboard rotated = 0;
  for (int sq = 0; sq < 64; ++sq)
    if (bb & (0x8000000000000000ULL >> sq)) rotated |= PositionBit(R90Position(sq));
  return rotated;
}

Bitboard RotateA1H8(Bitboard bb) {
  Bitboard rotated = 0;
  for (int sq = 0; sq < 64; ++sq)
    if (bb & (0x8000000000000000ULL >> sq)) rotated |= PositionBit(A1H8Position(sq));
  return rotated;
}

Bitboard RotateA8H1(Bitboard bb) {
  Bitboard rotated = 0;
  for (int sq = 0; sq < 64; ++sq)
    if (bb & (0x8000000000000000ULL >> sq)) rotated |= PositionBit(A8H1Position(sq));
  return rotated;
}

void InitBoardTables() {
  // The thread that builds the tables works on a board too.
  HistoryTop = History;
  CurrentPly = SearchStack;
  // The tables are constants once built: a program that starts the command
  // loop again (a test harness) need not rebuild them.
  static bool tablesBuilt = false;
  if (tablesBuilt) return;
  static const int KingSteps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                      {0, 1},   {1, -1}, {1, 0},  {1, 1}};
  static const int KnightSteps[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2},
                                        {1, -2},  {1, 2},  {2, -1},  {2, 1}};
  static const int WhitePawnSteps[2][2] = {{-1, -1}, {-1, 1}};
  static const int BlackPawnSteps[2][2] = {{1, -1}, {1, 1}};

  for (int sq = 0; sq < 64; ++sq) KingAttacks[sq] = StepSet(sq, KingSteps, 8);
  for (int sq = 0; sq < 64; ++sq) {
    WhitePawnAttacks[sq] = StepSet(sq, WhitePawnSteps, 2);
    BlackPawnAttacks[sq] = StepSet(sq, BlackPawnSteps, 2);
  }
  for (int sq = 0; sq < 64; ++sq) KnightAttacks[sq] = StepSet(sq, KnightSteps, 8);

  for (int sq = 0; sq < 64; ++sq) {
    const int row = RowOf(sq);
    for (unsigned byte = 0; byte < 256; ++byte)
      RankAttacks[sq][byte] = LineAttacks(FileOf(sq), 8, byte, [row](int i) { return 8 * row + i; });
  }
  for (int sq = 0; sq < 64; ++sq) {
    const int file = FileOf(sq);
    for (unsigned byte = 0; byte < 256; ++byte)
      FileAttacks[sq][byte] = LineAttacks(RowOf(sq), 8, byte, [file](int i) { return 8 * i + file; });
  }
  for (int sq = 0; sq < 64; ++sq) {
    const int n = A1H8Number(sq), length = DiagonalLength(n), low = A1H8LowestFile(n);
    for (unsigned byte = 0; byte < 256; ++byte) {
      // Line index i is file low + i on row n - file.
      DiagA1H8Attacks[sq][byte] =
          byte > MaskA1H8[sq] ? 0
                              : LineAttacks(FileOf(sq) - low, length, byte, [n, low](int i) {
                                  return 8 * (n - (low + i)) + low + i;
                                });
    }
  }
  for (int sq = 0; sq < 64; ++sq) {
    const int n = A8H1Number(sq), length = DiagonalLength(n), low = A8H1LowestFile(n);
    const int k = 7 - n;  // file - row
    for (unsigned byte = 0; byte < 256; ++byte) {
      DiagA8H1Attacks[sq][byte] =
          byte > MaskA8H1[sq] ? 0
                              : LineAttacks(FileOf(sq) - low, length, byte, [k, low](int i) {
                                  return 8 * (low + i - k) + low + i;
                                });
    }
  }

  for (int sq = 0; sq < 64; ++sq) {
    const int row = RowOf(sq), file = FileOf(sq);
    SquareBit[sq] = 0x8000000000000000ULL >> sq;
    BitR90[sq] = RotateR90(SquareBit[sq]);
    BitA1H8[sq] = RotateA1H8(SquareBit[sq]);
    BitA8H1[sq] = RotateA8H1(SquareBit[sq]);

    Bitboard fileSet = 0, adjacent = 0;
    for (int r = 0; r < 8; ++r) {
      fileSet |= BitOf(r, file);
      if (file > 0) adjacent |= BitOf(r, file - 1);
      if (file < 7) adjacent |= BitOf(r, file + 1);
    }
    FileMask[sq] = fileSet & ~SquareBit[sq];
    AdjacentFiles[sq] = adjacent;

    Bitboard whiteFront = 0, blackFront = 0, whitePassed = 0, blackPassed = 0;
    for (int r = 0; r < 8; ++r) {
      Bitboard rowSpan = 0;
      for (int f = file - 1; f <= file + 1; ++f)
        if (f >= 0 && f < 8) rowSpan |= BitOf(r, f);
      if (r < row) {
        whiteFront |= BitOf(r, file);
        whitePassed |= rowSpan;
      } else if (r > row) {
        blackFront |= BitOf(r, file);
        blackPassed |= rowSpan;
      }
    }
    WhiteFrontSpan[sq] = whiteFront;
    BlackFrontSpan[sq] = blackFront;
    WhitePassedMask[sq] = whitePassed;
    BlackPassedMask[sq] = blackPassed;

    // Each line table looked up with only the square's own bit in its byte.
    const Bitboard rank = RankAttacks[sq][1u << (7 - file)];
    const Bitboard fileAttacks = FileAttacks[sq][1u << (7 - row)];
    const int nA = A1H8Number(sq), nB = A8H1Number(sq);
    const unsigned byteA = 1u << (DiagonalLength(nA) - 1 - (file - A1H8LowestFile(nA)));
    const unsigned byteB = 1u << (DiagonalLength(nB) - 1 - (file - A8H1LowestFile(nB)));
    RookEmpty[sq] = rank | fileAttacks;
    BishopEmpty[sq] = DiagA1H8Attacks[sq][byteA] | DiagA8H1Attacks[sq][byteB];
    QueenEmpty[sq] = RookEmpty[sq] | BishopEmpty[sq];
  }

  for (int sq = 0; sq < 64; ++sq) {
    EpMaskR90[sq] = EpMaskA1H8[sq] = EpMaskA8H1[sq] = 0;
    int behind = -1;
    if (sq >= 16 && sq <= 23) behind = sq + 8;  // rank 6: the black pawn stands on rank 5
    if (sq >= 40 && sq <= 47) behind = sq - 8;  // rank 3: the white pawn stands on rank 4
    if (behind < 0) continue;
    EpMaskR90[sq] = BitR90[sq] ^ BitR90[behind];
    EpMaskA1H8[sq] = BitA1H8[sq] ^ BitA1H8[behind];
    EpMaskA8H1[sq] = BitA8H1[sq] ^ BitA8H1[behind];
  }

  tablesBuilt = true;
}
