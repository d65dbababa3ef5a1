// The precomputed tables, the rotations and the bit scan.
#include <cstdlib>

#include "board_test_util.h"

using namespace boardtest;

namespace {

class Tables : public ::testing::Test {
 protected:
  void SetUp() override { EnsureTables(); }
};

// Reference line walk on an occupancy given as an ordinary Bitboard.
Bitboard Ray(int sq, int dr, int df, Bitboard occupied) {
  Bitboard set = 0;
  for (int r = RowOf(sq) + dr, f = FileOf(sq) + df; r >= 0 && r < 8 && f >= 0 && f < 8; r += dr, f += df) {
    set |= Bit(8 * r + f);
    if (occupied & Bit(8 * r + f)) break;
  }
  return set;
}

Bitboard ReferenceRook(int sq, Bitboard occ) {
  return Ray(sq, 0, 1, occ) | Ray(sq, 0, -1, occ) | Ray(sq, 1, 0, occ) | Ray(sq, -1, 0, occ);
}
Bitboard ReferenceBishop(int sq, Bitboard occ) {
  return Ray(sq, 1, 1, occ) | Ray(sq, 1, -1, occ) | Ray(sq, -1, 1, occ) | Ray(sq, -1, -1, occ);
}

// SplitMix64 with a state kept by the caller; fixed starting values make each run use the same
// boards.
std::uint64_t NextRandom(std::uint64_t& state) {
  state += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

// Square 0, a8, is the highest bit and square 63, h1, the lowest, so higher square numbers mean
// lower bits.
TEST_F(Tables, SquareBitEnds) {
  EXPECT_EQ(SquareBit[0], 0x8000000000000000ULL);
  EXPECT_EQ(SquareBit[63], 1ULL);
  for (int sq = 0; sq < 64; ++sq) EXPECT_EQ(SquareBit[sq], Bit(sq));
}

TEST_F(Tables, ConstantDiagonalTables) {
  // A shift brings a diagonal down to the lowest bits of its rotated board. b8 shares its diagonal
  // with a7, which takes positions 1 and 2 of the layout after a8, so the shift is 64 - 1 - 2 =
  // 61.
  const std::uint8_t a1h8Row8[8] = {63, 61, 58, 54, 49, 43, 36, 28};
  const std::uint8_t a1h8Row1[8] = {28, 21, 15, 10, 6, 3, 1, 0};
  const std::uint8_t a8h1Row8[8] = {28, 36, 43, 49, 54, 58, 61, 63};
  const std::uint8_t a8h1Row1[8] = {0, 1, 3, 6, 10, 15, 21, 28};
  for (int f = 0; f < 8; ++f) {
    EXPECT_EQ(ShiftA1H8[f], a1h8Row8[f]);
    EXPECT_EQ(ShiftA1H8[56 + f], a1h8Row1[f]);
    EXPECT_EQ(ShiftA8H1[f], a8h1Row8[f]);
    EXPECT_EQ(ShiftA8H1[56 + f], a8h1Row1[f]);
  }
  EXPECT_EQ(MaskA1H8[0], 1);
  EXPECT_EQ(MaskA1H8[63], 1);
  EXPECT_EQ(MaskA8H1[56], 1);
  EXPECT_EQ(MaskA8H1[7], 1);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(MaskA1H8[56 - 7 * i], 255);  // a1 .. h8
    EXPECT_EQ(MaskA8H1[9 * i], 255);       // a8 .. h1
  }
  // Every square: shift and mask agree with its diagonal in the layouts.
  for (bool a1h8 : {true, false}) {
    const std::vector<int> order = LayoutOrder(a1h8);
    for (int sq = 0; sq < 64; ++sq) {
      // The diagonal's squares lie next to each other in the layout, so the first position and the
      // count describe it fully. Its last square has bit 64 - start - length, which is the shift,
      // and the mask has one set bit for each square.
      int start = 0, length = 0;
      for (int i = 0; i < 64; ++i) {
        const int other = order[i];
        // Along a1 to h8 the sum of row and file stays the same, along a8 to h1 their difference.
        const bool same = a1h8 ? RowOf(other) + FileOf(other) == RowOf(sq) + FileOf(sq)
                               : FileOf(other) - RowOf(other) == FileOf(sq) - RowOf(sq);
        if (same) {
          if (length == 0) start = i;
          ++length;
        }
      }
      EXPECT_EQ(a1h8 ? ShiftA1H8[sq] : ShiftA8H1[sq], 64 - start - length) << sq;
      EXPECT_EQ(a1h8 ? MaskA1H8[sq] : MaskA8H1[sq], (1 << length) - 1) << sq;
    }
  }
}

TEST_F(Tables, BitScan) {
  for (int sq = 0; sq < 64; ++sq) EXPECT_EQ(FirstSquare(Bit(sq)), sq);
  // With several bits set, the scan gives the highest square number, which is the lowest bit.
  EXPECT_EQ(FirstSquare(Bit(0) | Bit(63)), 63);
  EXPECT_EQ(FirstSquare(SquareBit[0]), 0);
  std::uint64_t state = 7;
  for (int i = 0; i < 10000; ++i) {
    // The added bit keeps the value from being zero, for which there is no square to find.
    const Bitboard bb = NextRandom(state) | 1ULL << (i % 64);
    int expected = 0;
    for (int sq = 63; sq >= 0; --sq)
      if (bb & Bit(sq)) {
        expected = sq;
        break;
      }
    ASSERT_EQ(FirstSquare(bb), expected);
  }
}

TEST_F(Tables, RotationsFollowTheLayouts) {
  // Positions of the board encoding.
  EXPECT_EQ(RotateA1H8(Bit(Sq("a8"))), 0x8000000000000000ULL >> 0);
  EXPECT_EQ(RotateA1H8(Bit(Sq("a7"))), 0x8000000000000000ULL >> 1);
  EXPECT_EQ(RotateA1H8(Bit(Sq("b8"))), 0x8000000000000000ULL >> 2);
  // The seven shorter diagonals before this one hold 1 + 2 + ... + 7 = 28 squares, so the long
  // diagonal runs from position 28 at a1 to 35 at h8.
  EXPECT_EQ(RotateA1H8(Bit(Sq("a1"))), 0x8000000000000000ULL >> 28);
  EXPECT_EQ(RotateA1H8(Bit(Sq("h8"))), 0x8000000000000000ULL >> 35);
  EXPECT_EQ(RotateA1H8(Bit(Sq("b1"))), 0x8000000000000000ULL >> 36);
  EXPECT_EQ(RotateA1H8(Bit(Sq("h7"))), 0x8000000000000000ULL >> 42);
  EXPECT_EQ(RotateA1H8(Bit(Sq("h1"))), 1ULL);
  // The other layout starts in the h8 corner and runs each diagonal from its upper left end, so g8
  // comes before h7.
  EXPECT_EQ(RotateA8H1(Bit(Sq("h8"))), 0x8000000000000000ULL >> 0);
  EXPECT_EQ(RotateA8H1(Bit(Sq("g8"))), 0x8000000000000000ULL >> 1);
  EXPECT_EQ(RotateA8H1(Bit(Sq("h7"))), 0x8000000000000000ULL >> 2);
  EXPECT_EQ(RotateA8H1(Bit(Sq("f8"))), 0x8000000000000000ULL >> 3);
  EXPECT_EQ(RotateA8H1(Bit(Sq("h6"))), 0x8000000000000000ULL >> 5);
  EXPECT_EQ(RotateA8H1(Bit(Sq("a8"))), 0x8000000000000000ULL >> 28);
  EXPECT_EQ(RotateA8H1(Bit(Sq("h1"))), 0x8000000000000000ULL >> 35);
  EXPECT_EQ(RotateA8H1(Bit(Sq("a7"))), 0x8000000000000000ULL >> 36);
  EXPECT_EQ(RotateA8H1(Bit(Sq("g1"))), 0x8000000000000000ULL >> 42);
  EXPECT_EQ(RotateA8H1(Bit(Sq("a1"))), 1ULL);
  // In R90 each file becomes one byte, with the a-file lowest and the eighth rank in its top bit:
  // a8 is bit 7, a1 is bit 0 and h1 is bit 56. A file can then be looked up like a rank.
  for (int sq = 0; sq < 64; ++sq) {
    // R90: bit 8f + 7 - r.
    EXPECT_EQ(BitR90[sq], 1ULL << (8 * FileOf(sq) + 7 - RowOf(sq))) << sq;
    EXPECT_EQ(BitR90[sq], Rotate(Bit(sq), 0));
    EXPECT_EQ(BitA1H8[sq], Rotate(Bit(sq), 1));
    EXPECT_EQ(BitA8H1[sq], Rotate(Bit(sq), 2));
  }
  std::uint64_t state = 11;
  for (int i = 0; i < 200; ++i) {
    // Whole random boards show that many bits turned together land where the single bits do.
    const Bitboard bb = NextRandom(state);
    EXPECT_EQ(RotateR90(bb), Rotate(bb, 0));
    EXPECT_EQ(RotateA1H8(bb), Rotate(bb, 1));
    EXPECT_EQ(RotateA8H1(bb), Rotate(bb, 2));
  }
  // A rotation only moves bits around, so a full board must stay full; two squares sharing a
  // target would leave a gap.
  EXPECT_EQ(RotateR90(~0ULL), ~0ULL);
}

TEST_F(Tables, LineTableEdgeCases) {
  // With an empty rank the rook on a8 sees b8 to h8. A piece on b8, bit 0x40, cuts that down to b8
  // alone.
  EXPECT_EQ(RankAttacks[Sq("a8")][0], 0x7F00000000000000ULL);
  EXPECT_EQ(RankAttacks[Sq("a8")][0x40], Bit(Sq("b8")));
  // e4 with pieces on e7 and e2: the file byte has bit 7 - row set for each.
  const unsigned fileByte = (1u << (7 - RowOf(Sq("e7")))) | (1u << (7 - RowOf(Sq("e2"))));
  // e7 is in row 1 and e2 in row 6, so the byte is 0x40 + 0x02 = 0x42. Both blockers belong to the
  // result, as pieces that may be captured or protected.
  EXPECT_EQ(FileAttacks[Sq("e4")][fileByte],
            Bit(Sq("e5")) | Bit(Sq("e6")) | Bit(Sq("e7")) | Bit(Sq("e3")) | Bit(Sq("e2")));
  // This diagonal has just two squares, so only bytes 0 to 3 can occur. All four give a7, since
  // nothing can stand in between.
  for (unsigned byte = 0; byte < 256; ++byte)
    EXPECT_EQ(DiagA1H8Attacks[Sq("b8")][byte], byte <= 3 ? Bit(Sq("a7")) : 0ULL) << byte;
  // The square's own bit does not change the entry.
  for (int sq = 0; sq < 64; ++sq)
    for (unsigned byte = 0; byte < 256; ++byte) {
      // The piece that moves is itself in the occupancy, so its bit is normally set when the table
      // is read.
      const unsigned own = 1u << (7 - FileOf(sq));
      ASSERT_EQ(RankAttacks[sq][byte | own], RankAttacks[sq][byte & ~own]);
    }
}

TEST_F(Tables, SlidingAttacksMatchAReferenceWalk) {
  std::uint64_t state = 3;
  for (int i = 0; i < 3000; ++i) {
    // Combining two random values leaves about a quarter of the squares occupied, which gives long
    // and short lines alike.
    const Bitboard occ = NextRandom(state) & NextRandom(state);
    // The attack functions read these four globals, so all of them must describe the same board
    // before the first lookup.
    Occupied = occ;
    OccupiedR90 = RotateR90(occ);
    OccupiedA1H8 = RotateA1H8(occ);
    OccupiedA8H1 = RotateA8H1(occ);
    for (int sq = 0; sq < 64; ++sq) {
      ASSERT_EQ(RookAttacksFrom(sq), ReferenceRook(sq, occ)) << sq;
      ASSERT_EQ(BishopAttacksFrom(sq), ReferenceBishop(sq, occ)) << sq;
      ASSERT_EQ(QueenAttacksFrom(sq), ReferenceRook(sq, occ) | ReferenceBishop(sq, occ));
    }
  }
  // The globals outlive the test, so they go back to an empty board.
  Occupied = OccupiedR90 = OccupiedA1H8 = OccupiedA8H1 = 0;
}

TEST_F(Tables, DiagonalBytesBeyondTheMaskAreEmpty) {
  for (int sq = 0; sq < 64; ++sq)
    for (unsigned byte = 0; byte < 256; ++byte) {
      // A mask is a run of low one bits, so a larger byte has a bit outside the diagonal. Masking
      // never yields such an index, and its entry stays empty.
      if (byte > MaskA1H8[sq]) {
        ASSERT_EQ(DiagA1H8Attacks[sq][byte], 0ULL);
      }
      if (byte > MaskA8H1[sq]) {
        ASSERT_EQ(DiagA8H1Attacks[sq][byte], 0ULL);
      }
    }
}

TEST_F(Tables, StepTables) {
  EXPECT_EQ(KingAttacks[Sq("a8")], Bit(Sq("b8")) | Bit(Sq("a7")) | Bit(Sq("b7")));
  EXPECT_EQ(KnightAttacks[Sq("h1")], Bit(Sq("g3")) | Bit(Sq("f2")));
  EXPECT_EQ(WhitePawnAttacks[Sq("e4")], Bit(Sq("d5")) | Bit(Sq("f5")));
  // Edge files must not wrap round. From a2 = 48 the steps are -7 to b3 and -9 to 39, which would
  // be h4 on the far side of the board.
  EXPECT_EQ(WhitePawnAttacks[Sq("a2")], Bit(Sq("b3")));
  EXPECT_EQ(BlackPawnAttacks[Sq("h7")], Bit(Sq("g6")));
  for (int f = 0; f < 8; ++f) {
    // A pawn on its last rank has no row ahead of it, so its entry is empty.
    EXPECT_EQ(WhitePawnAttacks[f], 0ULL);
    EXPECT_EQ(BlackPawnAttacks[56 + f], 0ULL);
  }
  for (int sq = 0; sq < 64; ++sq) {
    int kings = 0, knights = 0;
    for (int other = 0; other < 64; ++other) {
      const int dr = std::abs(RowOf(other) - RowOf(sq)), df = std::abs(FileOf(other) - FileOf(sq));
      // The product of the distances is 2 only for one step by two, which is the knight's move.
      const bool king = other != sq && dr <= 1 && df <= 1, knight = dr * df == 2;
      EXPECT_EQ((KingAttacks[sq] & Bit(other)) != 0, king);
      EXPECT_EQ((KnightAttacks[sq] & Bit(other)) != 0, knight);
      kings += king;
      knights += knight;
      // A white pawn on sq attacks other; equivalently a black pawn on other attacks sq.
      const bool white = RowOf(other) == RowOf(sq) - 1 && df == 1;
      EXPECT_EQ((WhitePawnAttacks[sq] & Bit(other)) != 0, white);
      // White and black attacks mirror each other, so one condition tests both tables with the
      // squares exchanged.
      EXPECT_EQ((BlackPawnAttacks[other] & Bit(sq)) != 0, white);
    }
  }
}

TEST_F(Tables, PawnStructureMasks) {
  Bitboard expected = 0;
  // Rows 0 to 5 are the eighth rank down to the third, so the mask starts in front of the pawn on
  // e2 and leaves out its own rank.
  for (int row = 0; row <= 5; ++row)
    for (int file = 3; file <= 5; ++file) expected |= Bit(8 * row + file);
  EXPECT_EQ(WhitePassedMask[Sq("e2")], expected);  // d3..d8, e3..e8, f3..f8
  for (int f = 0; f < 8; ++f) {
    EXPECT_EQ(WhitePassedMask[f], 0ULL);
    EXPECT_EQ(BlackPassedMask[56 + f], 0ULL);
    EXPECT_EQ(WhiteFrontSpan[f], 0ULL);
  }
  // FileH is the lowest bit of each row, and one shift to the left moves one file towards a. The
  // b-file is therefore FileH << 6, and an edge pawn gets only one neighbour.
  EXPECT_EQ(AdjacentFiles[Sq("a5")], FileH << 6);
  EXPECT_EQ(AdjacentFiles[Sq("h5")], FileH << 1);
  EXPECT_EQ(AdjacentFiles[Sq("e5")], (FileH << 2) | (FileH << 4));
  // The file mask leaves out the square itself.
  EXPECT_EQ(FileMask[Sq("a1")], FileA & ~Bit(Sq("a1")));
  EXPECT_EQ(WhiteFrontSpan[Sq("c3")], Bit(Sq("c4")) | Bit(Sq("c5")) | Bit(Sq("c6")) | Bit(Sq("c7")) | Bit(Sq("c8")));
  EXPECT_EQ(BlackFrontSpan[Sq("c3")], Bit(Sq("c2")) | Bit(Sq("c1")));
  EXPECT_EQ(BlackPassedMask[Sq("b7")],
            (BlackFrontSpan[Sq("a7")] | BlackFrontSpan[Sq("b7")] | BlackFrontSpan[Sq("c7")]));
}

TEST_F(Tables, EmptyBoardSets) {
  for (int sq = 0; sq < 64; ++sq) {
    // On an empty board nothing stops the walk, so these sets reach the edges.
    EXPECT_EQ(RookEmpty[sq], ReferenceRook(sq, 0));
    EXPECT_EQ(BishopEmpty[sq], ReferenceBishop(sq, 0));
    EXPECT_EQ(QueenEmpty[sq], RookEmpty[sq] | BishopEmpty[sq]);
  }
}

TEST_F(Tables, EnPassantMasks) {
  // The mask joins the target square with the square of the captured pawn: d6 = 19 with d5 = 27
  // for White, d3 = 43 with d4 = 35 for Black. The taking pawn's starting square is not in it and
  // must be toggled separately.
  EXPECT_EQ(EpMaskR90[19], BitR90[19] ^ BitR90[27]);
  EXPECT_EQ(EpMaskR90[43], BitR90[43] ^ BitR90[35]);
  for (int t = 16; t <= 23; ++t) {
    EXPECT_EQ(EpMaskR90[t], BitR90[t] ^ BitR90[t + 8]);
    EXPECT_EQ(EpMaskA1H8[t], BitA1H8[t] ^ BitA1H8[t + 8]);
    EXPECT_EQ(EpMaskA8H1[t], BitA8H1[t] ^ BitA8H1[t + 8]);
  }
  for (int t = 40; t <= 47; ++t) {
    EXPECT_EQ(EpMaskR90[t], BitR90[t] ^ BitR90[t - 8]);
    EXPECT_EQ(EpMaskA1H8[t], BitA1H8[t] ^ BitA1H8[t - 8]);
    EXPECT_EQ(EpMaskA8H1[t], BitA8H1[t] ^ BitA8H1[t - 8]);
  }
}
