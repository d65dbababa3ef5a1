/*
 * Scores a chess position with a small neural network whose first layer is kept up to date move by
 * move instead of being recomputed. ChangesOfMove lists the pieces a move takes off and puts on,
 * and this list travels in the child accumulator. EvaluateFromStack later applies the pending
 * lists from the nearest ready accumulator upwards, then runs the output layer for the side to
 * move. RefreshAccumulator builds an accumulator from the board alone, giving such a chain its
 * start. The arithmetic exists as a portable and an AVX2 kernel with equal results.
 */
#include "eval/accumulator.h"

#include "board/position.h"
#include "board/threadstate.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define VELKOR_HAS_AVX2_KERNEL 1
// Lets a single function use AVX2 instructions even when the rest of the file is built for plain
// x86-64, so both kernels can exist in one binary.
#define VELKOR_AVX2 __attribute__((target("avx2")))
#endif

namespace {

// Board squares run a8 = 0 ... h1 = 63. Each side sees the board from its
// own first rank: White's view turns a8 = 0 into a1 = 0, Black's view
// mirrors White's, which is the board's own numbering.
int FeatureOf(Piece piece, int square, int view) {
  // Odd piece codes are White's, and the two colours of a type share one (piece - 1) / 2. The
  // viewer's own pieces take indexes 0 to 383, the other side's 384 to 767. Piece code 1 on square
  // 36 (e4) is feature 36 ^ 56 = 28 in White's view and 384 + 36 = 420 in Black's.
  const int colour = (piece & 1) ? White : Black;
  const int type = (piece - 1) / 2;
  const int seen = view == White ? square ^ 56 : square;
  return (colour == view ? 0 : 384) + type * 64 + seen;
}

// The table follows the order of the promotion kinds, and the mask keeps the index within its four
// entries. Subtracting the side turns Black's code into White's, which is one lower.
Piece PromotedPiece(int kind, int side) {
  static const Piece BlackPromotions[4] = {BlackQueen, BlackKnight, BlackRook, BlackBishop};
  return static_cast<Piece>(BlackPromotions[(kind - PromoQueen) & 3] - side);
}

void Remove(MoveChanges& changes, Piece piece, int square) {
  changes.removed[changes.removedCount++] = PieceChange{piece, static_cast<std::uint8_t>(square)};
}
void Add(MoveChanges& changes, Piece piece, int square) {
  changes.added[changes.addedCount++] = PieceChange{piece, static_cast<std::uint8_t>(square)};
}

// ---- Portable kernels ------------------------------------------------------

void UpdatePortable(const Accumulator& parent, Accumulator& child) {
  // The list belongs to the child: it describes the move that leads from the parent to it. An
  // empty list, as after a null move, just copies the parent's units.
  const MoveChanges& changes = child.changes;
  for (int view = 0; view < 2; ++view) {
    int sums[NetworkHidden];
    for (int i = 0; i < NetworkHidden; ++i) sums[i] = parent.units[view][i];
    for (int r = 0; r < changes.removedCount; ++r) {
      const std::int16_t* row = Network.features[FeatureOf(changes.removed[r].piece, changes.removed[r].square, view)];
      for (int i = 0; i < NetworkHidden; ++i) sums[i] -= row[i];
    }
    for (int a = 0; a < changes.addedCount; ++a) {
      const std::int16_t* row = Network.features[FeatureOf(changes.added[a].piece, changes.added[a].square, view)];
      for (int i = 0; i < NetworkHidden; ++i) sums[i] += row[i];
    }
    for (int i = 0; i < NetworkHidden; ++i) child.units[view][i] = static_cast<std::int16_t>(sums[i]);
  }
}

// The side to move always feeds the first half of the output weights and its opponent the second,
// so one set of weights serves both colours. Units are clamped to 0..NetworkClip before weighting.
// The result is the raw sum, without the output bias, which Centipawns adds for both kernels.
int OutputPortable(const Accumulator& accumulator, int sideToMove) {
  const std::int16_t* views[2] = {accumulator.units[sideToMove], accumulator.units[sideToMove ^ 1]};
  std::int32_t sum = 0;
  for (int half = 0; half < 2; ++half) {
    const std::int16_t* weights = Network.output + half * NetworkHidden;
    for (int i = 0; i < NetworkHidden; ++i) {
      const int unit = views[half][i] < 0 ? 0 : views[half][i] > NetworkClip ? NetworkClip : views[half][i];
      sum += unit * weights[i];
    }
  }
  return sum;
}

// ---- AVX2 kernels ------------------------------------------------------------
// Sixteen units a vector. The sums wrap in int16 lanes, and the true final
// sum of each lane is within int16 (network.h), so the result is exact
// whatever the order: the same as the portable kernel's.

#ifdef VELKOR_HAS_AVX2_KERNEL
VELKOR_AVX2 void UpdateAvx2(const Accumulator& parent, Accumulator& child) {
  const MoveChanges& changes = child.changes;
  constexpr int Lanes = 16;
  for (int view = 0; view < 2; ++view) {
    // Two slots each are enough: a capture removes two pieces and adds one, castling removes two
    // and adds two.
    const std::int16_t* removed[2];
    const std::int16_t* added[2];
    for (int r = 0; r < changes.removedCount; ++r)
      removed[r] = Network.features[FeatureOf(changes.removed[r].piece, changes.removed[r].square, view)];
    for (int a = 0; a < changes.addedCount; ++a)
      added[a] = Network.features[FeatureOf(changes.added[a].piece, changes.added[a].square, view)];
    for (int i = 0; i < NetworkHidden; i += Lanes) {
      // The aligned loads and stores need units and feature rows on 32-byte boundaries, and the
      // step of 16 needs NetworkHidden to be a multiple of 16. A new member in front of these
      // arrays must not disturb that.
      __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i*>(parent.units[view] + i));
      for (int r = 0; r < changes.removedCount; ++r)
        v = _mm256_sub_epi16(v, _mm256_load_si256(reinterpret_cast<const __m256i*>(removed[r] + i)));
      for (int a = 0; a < changes.addedCount; ++a)
        v = _mm256_add_epi16(v, _mm256_load_si256(reinterpret_cast<const __m256i*>(added[a] + i)));
      _mm256_store_si256(reinterpret_cast<__m256i*>(child.units[view] + i), v);
    }
  }
}

VELKOR_AVX2 int OutputAvx2(const Accumulator& accumulator, int sideToMove) {
  const std::int16_t* views[2] = {accumulator.units[sideToMove], accumulator.units[sideToMove ^ 1]};
  const __m256i zero = _mm256_setzero_si256();
  const __m256i clip = _mm256_set1_epi16(NetworkClip);
  __m256i sum = _mm256_setzero_si256();
  for (int half = 0; half < 2; ++half) {
    const std::int16_t* weights = Network.output + half * NetworkHidden;
    for (int i = 0; i < NetworkHidden; i += 16) {
      __m256i units = _mm256_load_si256(reinterpret_cast<const __m256i*>(views[half] + i));
      units = _mm256_min_epi16(_mm256_max_epi16(units, zero), clip);
      const __m256i w = _mm256_load_si256(reinterpret_cast<const __m256i*>(weights + i));
      // Pairs of products, each pair at most 2 * 255 * 507, summed in int32.
      sum = _mm256_add_epi32(sum, _mm256_madd_epi16(units, w));
    }
  }
  // Folds the eight int32 lanes into one: the upper four are added to the lower four, then 0x4E
  // swaps the 64-bit halves and 0xB1 the neighbouring lanes, so that after the last addition lane
  // 0 holds the whole sum.
  __m128i folded = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
  folded = _mm_add_epi32(folded, _mm_shuffle_epi32(folded, 0x4E));
  folded = _mm_add_epi32(folded, _mm_shuffle_epi32(folded, 0xB1));
  return _mm_cvtsi128_si32(folded);
}
#endif

// The build for this machine's instruction set has AVX2 where the machine
// does; the build for any x86-64 processor computes the portable way.
#if defined(VELKOR_HAS_AVX2_KERNEL) && defined(__AVX2__)
constexpr NetworkKernel SearchKernel = NetworkKernel::Vector;
#else
constexpr NetworkKernel SearchKernel = NetworkKernel::Portable;
#endif

// Widened to 64 bits before the multiplication, so that scaling cannot overflow an int. The
// division comes last to keep precision and truncates towards zero.
int Centipawns(std::int32_t outputSum) {
  const std::int64_t total = std::int64_t(outputSum) + Network.outputBias;
  return static_cast<int>(total * NetworkCentipawnScale / (NetworkClip * NetworkOutputScale));
}

}  // namespace

// Must run before the move is made: it reads the mover and any captured piece from the board and
// takes SideToMove as the moving side.
MoveChanges ChangesOfMove(Move move) {
  MoveChanges changes{};
  if (move == MoveNull) return changes;
  const int from = MoveFrom(move), to = MoveTo(move), kind = MoveKindOf(move);
  const Piece mover = Board[from];
  const int side = SideToMove;
  Remove(changes, mover, from);
  // Castling is settled before the capture test below, so a rook of the same side standing on the
  // king's target square is not also removed as a captured piece.
  if (kind >= CastleBlackShort) {
    const Piece rook = static_cast<Piece>(BlackRook - side);
    Add(changes, mover, to);
    Remove(changes, rook, Castlings.rookFrom[kind - CastleBlackShort]);
    Add(changes, rook, CastleRookTarget[kind - CastleBlackShort]);
    return changes;
  }
  if (kind == EnPassant) {
    // The captured pawn does not stand on the target square, so its square is found by an offset
    // that depends on the moving side.
    const int victim = to + EpCaptureOffset[side];
    Remove(changes, Board[victim], victim);
  } else if (Board[to] != Empty) {
    Remove(changes, Board[to], to);
  }
  // A promotion removes the pawn and adds the new piece, so the pawn's feature does not reach the
  // target square.
  Add(changes, kind >= PromoQueen ? PromotedPiece(kind, side) : mover, to);
  return changes;
}

// Needs no parent. The bias enters here once; updates carry it along inside the parent's sums and
// so never add it again.
void RefreshAccumulator(Accumulator& accumulator) {
  for (int view = 0; view < 2; ++view) {
    int sums[NetworkHidden];
    for (int i = 0; i < NetworkHidden; ++i) sums[i] = Network.featureBias[i];
    for (int sq = 0; sq < 64; ++sq) {
      if (Board[sq] == Empty) continue;
      const std::int16_t* row = Network.features[FeatureOf(Board[sq], sq, view)];
      for (int i = 0; i < NetworkHidden; ++i) sums[i] += row[i];
    }
    for (int i = 0; i < NetworkHidden; ++i) accumulator.units[view][i] = static_cast<std::int16_t>(sums[i]);
  }
  accumulator.ready = true;
}

// Marks the child ready once its units are written. Where the vector kernel is not compiled in, a
// request for it falls back to the portable one; where it is, the caller must know that the
// processor has AVX2, which VectorKernelAvailable tells.
void UpdateAccumulatorWith(NetworkKernel kernel, const Accumulator& parent, Accumulator& child) {
#ifdef VELKOR_HAS_AVX2_KERNEL
  if (kernel == NetworkKernel::Vector) {
    UpdateAvx2(parent, child);
    child.ready = true;
    return;
  }
#endif
  (void)kernel;
  UpdatePortable(parent, child);
  child.ready = true;
}

int NetworkOutputWith(NetworkKernel kernel, const Accumulator& accumulator, int sideToMove) {
#ifdef VELKOR_HAS_AVX2_KERNEL
  if (kernel == NetworkKernel::Vector) return Centipawns(OutputAvx2(accumulator, sideToMove));
#endif
  (void)kernel;
  return Centipawns(OutputPortable(accumulator, sideToMove));
}

// Asks the running processor, not the build: a plain x86-64 build can answer true here while
// SearchKernel stays portable.
bool VectorKernelAvailable() {
#ifdef VELKOR_HAS_AVX2_KERNEL
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

void UpdateAccumulator(const Accumulator& parent, Accumulator& child) { UpdateAccumulatorWith(SearchKernel, parent, child); }

int NetworkOutput(const Accumulator& accumulator, int sideToMove) {
  return NetworkOutputWith(SearchKernel, accumulator, sideToMove);
}

// Work is put off until a score is wanted, so positions never evaluated cost no update unless a
// later one builds on them. Some entry at or below ply must be ready, since that is what ends the
// walk back, and those above it must hold their changes. With ply 5 and entry 3 the nearest ready,
// entries 4 and 5 are updated in that order, each from the one before, and stay ready for later
// calls.
int EvaluateFromStack(Accumulator* stack, int ply, int sideToMove) {
  int ready = ply;
  while (!stack[ready].ready) --ready;
  for (int p = ready + 1; p <= ply; ++p) UpdateAccumulator(stack[p - 1], stack[p]);
  return NetworkOutput(stack[ply], sideToMove);
}
