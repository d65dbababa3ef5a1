// Keys, MakeMove and UnmakeMove.
#include <map>

#include "board_test_util.h"
#include "book/positionsetup.h"

using namespace boardtest;

namespace {

// Googletest builds a new fixture for each test, so the undo records start zeroed every time,
// while the board itself lives in globals that carry over from test to test. That is why the tests
// call SetPosition before they make a move. One record belongs to one ply of the current line, so
// 64 is the longest line a test may hold.
class MakeUnmake : public ::testing::Test {
 protected:
  void SetUp() override { EnsureTables(); }
  PlyRecord plies[64] = {};
};

// Makes a list of coordinate moves through TextToMove on the game snapshot,
// keeping the snapshot up to date by hand (as ApplyGameMove would).
void Play(std::initializer_list<const char*> texts, PlyRecord* plies) {
  // Counting starts at the pointer passed in, so a second call in the same game must pass plies
  // plus the number of moves already made, or it overwrites records still needed for undoing. A
  // failed ASSERT leaves only Play: the calling test goes on with the moves made so far.
  int i = 0;
  for (const char* text : texts) {
    const Move move = TextToMove(text);
    ASSERT_NE(move, 0) << text;
    ASSERT_TRUE(Make(move, &plies[i++])) << text;
    // TextToMove looks at the Game variables and not at Board. Without these copies the next text
    // would be read against the old position: a piece just moved would be looked for on a square
    // where the snapshot still shows it missing.
    std::memcpy(GameBoard, Board, 64);
    GameEpSquare = EpSquare;
    GameCastling = Castling;
  }
}

// This is the SplitMix64 generator. The caller owns the state and starts it from a fixed number,
// so a failing random game comes back unchanged on the next run.
std::uint64_t NextRandom(std::uint64_t& state) {
  state += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Castling leaves the key term of the right it uses inside HashKey, and removes only the term of
// the other wing if that right was held. The key check therefore has to be told which wing was
// castled, and this gives that right, or 0 for every other kind of move.
CastleRights CastledWing(Move move) {
  switch (MoveKindOf(move)) {
    case CastleBlackShort: return CastleRightBlackShort;
    case CastleWhiteShort: return CastleRightWhiteShort;
    case CastleBlackLong: return CastleRightBlackLong;
    case CastleWhiteLong: return CastleRightWhiteLong;
    default: return 0;
  }
}

// Depth must be at least 1: a call with 0 would miss the stopping test below and recurse on into
// negative depths.
std::uint64_t Perft(int depth, PlyRecord* ply) {
  const std::vector<Move> moves = LegalMoves(ply);
  // The last ply is counted and not played. With depth 3 from the start position, only the 20
  // first moves and the 400 replies go through Make and UnmakeMove, and the 8902 leaves come from
  // list sizes.
  if (depth == 1) return moves.size();
  std::uint64_t nodes = 0;
  for (Move move : moves) {
    Make(move, ply);
    // Each level needs its own record. Reusing ply here would overwrite the data that the
    // UnmakeMove below needs for this level's move.
    nodes += Perft(depth - 1, ply + 1);
    UnmakeMove(move, ply);
  }
  return nodes;
}

// Together these must produce every move kind except Special, as
// EveryMoveOfTheTestPositionsIsUndoneExactly fails for a kind that never occurs. Several
// placements appear once for each side to move. The last two supply en passant, on f6 for White
// and on d3 for Black.
const char* const TestPositions[] = {
    StartFen,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N w - -",
    "r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R w KQkq -",
    "r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R b KQkq -",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",
    "rnbqkbnr/pp1ppppp/8/8/2pPP3/8/PPP2PPP/RNBQKBNR b KQkq d3",
};

}  // namespace

// --- Edge cases of making moves. ---

TEST_F(MakeUnmake, FirstMoveE4) {
  // Squares count from a8 = 0 to h1 = 63, so e2 is 52, e4 is 36 and e3 is 44. The double step sets
  // the en passant square although no black pawn stands ready to take, and its term enters both
  // keys; PawnKey holds the low 32 bits of the same change.
  ASSERT_TRUE(SetPosition(StartFen, false));
  const std::uint64_t key = HashKey;
  const std::uint32_t pawnKey = PawnKey;
  Play({"e2e4"}, plies);
  EXPECT_EQ(EpSquare, 44);
  const std::uint64_t change = Zobrist[WhitePawn][52] ^ Zobrist[WhitePawn][36] ^ Zobrist[0][44];
  EXPECT_EQ(HashKey, key ^ change);
  EXPECT_EQ(PawnKey, pawnKey ^ static_cast<std::uint32_t>(change));
  EXPECT_EQ(HistoryTop - History, 1);
  EXPECT_EQ(HistoryTop->halfmoveClock, 0);
  EXPECT_EQ(HistoryTop->key, HashKey);
  // A move word is 64 * from + to with the kind in the top four bits: 64 * 52 + 36 = 3364 =
  // 0x0D24, kind 0 for Quiet. The move goes into the entry it was made from, while clock and key
  // of the new position go into the entry after it.
  EXPECT_EQ(History[0].move, 0x0D24);
  EXPECT_EQ(SideToMove, Black);
  EXPECT_EQ(WhitePawns, (0xFF00ULL & ~Bit(52)) | Bit(36));
  // moverSet keeps the moving piece's set as it was before the move, here all eight pawns on the
  // second rank (0xFF00), while WhitePawns above already shows e4.
  EXPECT_EQ(plies[0].moverSet, 0xFF00ULL);
  // 1...Nf6 2.Nf3: the e3 term is gone again.
  Play({"g8f6", "g1f3"}, plies + 1);
  EXPECT_EQ(HashKey, key ^ Zobrist[WhitePawn][52] ^ Zobrist[WhitePawn][36] ^ Zobrist[BlackKnight][6] ^
                         Zobrist[BlackKnight][21] ^ Zobrist[WhiteKnight][62] ^ Zobrist[WhiteKnight][45]);
  // 0x1B is all four castling rights, White's two in 0x03 and Black's two in 0x18.
  EXPECT_TRUE(ConsistentWithBoard(KeyContext{0x1B, 0, true}));
}

TEST_F(MakeUnmake, HalfmoveClock) {
  ASSERT_TRUE(SetPosition(StartFen, false));
  Play({"g1f3"}, plies);
  EXPECT_EQ(HistoryTop->halfmoveClock, 1);
  Play({"g8f6"}, plies + 1);
  EXPECT_EQ(HistoryTop->halfmoveClock, 2);
  Play({"e2e4"}, plies + 2);
  EXPECT_EQ(HistoryTop->halfmoveClock, 0);
}

// Four quiet knight moves bring the placement back. The XOR terms cancel in pairs, so both keys
// match the start, while the clock keeps counting to 4.
TEST_F(MakeUnmake, KnightsOutAndBack) {
  ASSERT_TRUE(SetPosition(StartFen, false));
  const std::uint64_t key = HashKey;
  const std::uint32_t pawnKey = PawnKey;
  Play({"g1f3", "g8f6", "f3g1", "f6g8"}, plies);
  EXPECT_EQ(HashKey, key);
  EXPECT_EQ(PawnKey, pawnKey);
  EXPECT_EQ(HistoryTop->halfmoveClock, 4);
}

TEST_F(MakeUnmake, SideToMoveIsNotInTheKey) {
  ASSERT_TRUE(SetPosition("4k3/8/8/8/8/8/8/4K3 w - -", false));
  const std::uint64_t white = HashKey;
  ASSERT_TRUE(SetPosition("4k3/8/8/8/8/8/8/4K3 b - -", false));
  EXPECT_EQ(HashKey, white);
}

// One move drops two rights: the rook leaves h1, which ends White's short right, and lands on h8,
// which ends Black's. Square 7 is toggled twice in the key, once for the arriving white rook and
// once for the black rook taken.
TEST_F(MakeUnmake, RookCapturesOnH8ClearsBlackShortRight) {
  ASSERT_TRUE(SetPosition("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", false));
  const std::uint64_t key = HashKey;
  Play({"h1h8"}, plies);
  EXPECT_EQ(Castling, CastleRightWhiteLong | CastleRightBlackLong);
  EXPECT_EQ(HashKey, key ^ Zobrist[WhiteRook][63] ^ Zobrist[WhiteRook][7] ^ Zobrist[BlackRook][7] ^
                         Zobrist[0][ZobristCastleWhiteShort] ^ Zobrist[0][ZobristCastleBlackShort]);
  EXPECT_EQ(plies[0].captured, BlackRook);
  // The change refers to the material of both sides together, so a white capture is negative as
  // well: a rook taken gives -5.
  EXPECT_EQ(plies[0].materialChange, -5);
  EXPECT_TRUE(ConsistentWithBoard(KeyContext{0x1B, 0, false}));
}

TEST_F(MakeUnmake, WhiteCastlesShortWithBothRights) {
  ASSERT_TRUE(SetPosition("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", false));
  const std::uint64_t key = HashKey;
  PlyRecord& ply = plies[0];
  // Make is called directly here, so the Game snapshot stays at the setup position. The texts
  // played further down depend on that.
  ASSERT_TRUE(Make(MoveCastleWhiteShort, &ply));
  EXPECT_EQ(Castling, 0x18);
  // Only the long right's term is toggled, although both white rights are lost. The short one,
  // which was used up by castling, stays in the key.
  EXPECT_EQ(HashKey, key ^ Zobrist[0][ZobristCastleWhiteLong] ^ Zobrist[WhiteKing][60] ^ Zobrist[WhiteKing][62] ^
                         Zobrist[WhiteRook][63] ^ Zobrist[WhiteRook][61]);
  // Castling sets the clock to 0; it advances only on Quiet moves by pieces other than pawns.
  EXPECT_EQ(HistoryTop->halfmoveClock, 0);
  // The saved sets date from before the move, so XOR leaves just the changed squares. King e1 to
  // g1 and rook h1 to f1 touch e1, f1, g1 and h1, which are the four lowest bits, 0x0F.
  EXPECT_EQ(WhitePieces ^ ply.savedOwnPieces, 0x0FULL);
  EXPECT_EQ(Occupied ^ ply.savedOccupied, 0x0FULL);
  EXPECT_EQ(KingSquare[White], 62);
  const std::uint64_t castled = HashKey;
  // Undoing the castling gives the second route the same starting point. That route ends with
  // h1f1, where the rook passes over its own king on g1, so it works only because neither
  // TextToMove nor Make tests whether the path is free.
  UnmakeMove(MoveCastleWhiteShort, &ply);
  // The same placement by king and rook moves toggles both white keys.
  Play({"e1f1", "e8d8", "f1g1", "d8e8", "h1f1"}, plies);
  // The black king went out and back (its rights are gone too): compare with
  // the black rights' keys taken out.
  const std::uint64_t byHand = HashKey ^ Zobrist[0][ZobristCastleBlackShort] ^ Zobrist[0][ZobristCastleBlackLong];
  // Both routes end with the same pieces on the same squares, yet the keys differ by White's short
  // term: the king move e1f1 toggled both white terms, castling only the long one.
  EXPECT_EQ(byHand ^ castled, Zobrist[0][ZobristCastleWhiteShort]);
}

// With the long right absent from the start there is no other wing to remove, so the key changes
// by the king and rook terms alone. Castling still drops from 0x1A or 0x19 style values to Black's
// 0x18.
TEST_F(MakeUnmake, CastlingWithOnlyTheCastledRightTogglesNothing) {
  ASSERT_TRUE(SetPosition("r3k2r/8/8/8/8/8/8/R3K2R w Kkq -", false));
  const std::uint64_t key = HashKey;
  ASSERT_TRUE(Make(MoveCastleWhiteShort, &plies[0]));
  EXPECT_EQ(HashKey, key ^ Zobrist[WhiteKing][60] ^ Zobrist[WhiteKing][62] ^ Zobrist[WhiteRook][63] ^
                         Zobrist[WhiteRook][61]);
  EXPECT_EQ(Castling, 0x18);
}

// The long mask skips the b-file: king e1 to c1 and rook a1 to d1 change a1, c1, d1 and e1, which
// is 0xB8, and b1 (0x40) stays out. Black's masks are the same patterns in the top byte.
TEST_F(MakeUnmake, CastlingMasks) {
  ASSERT_TRUE(SetPosition("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", false));
  const struct {
    Move move;
    Bitboard mask;
    int side;
  } cases[] = {
      {MoveCastleWhiteShort, 0x0FULL, White},
      {MoveCastleWhiteLong, 0xB8ULL, White},
      {MoveCastleBlackShort, 0x0F00000000000000ULL, Black},
      {MoveCastleBlackLong, 0xB800000000000000ULL, Black},
  };
  for (const auto& c : cases) {
    // The setup has White to move, so the side is switched by hand for the black cases. The key
    // needs no repair because the side to move is not part of it. The snapshot must follow this
    // line, or the comparison after UnmakeMove would see the wrong side.
    SideToMove = c.side;
    const Snapshot before = TakeSnapshot();
    // Entries 11 and up hold all the pieces of one side, found by adding the side to 11.
    const Bitboard own = PieceBitboard[11 + c.side];
    ASSERT_TRUE(Make(c.move, &plies[0]));
    EXPECT_EQ(PieceBitboard[11 + c.side] ^ own, c.mask);
    EXPECT_EQ(Occupied ^ before.occupied, c.mask);
    // Make updates the rotated boards step by step; turning the finished Occupied afresh shows
    // whether all of them followed the king and the rook.
    EXPECT_EQ(OccupiedR90, RotateR90(Occupied));
    EXPECT_EQ(OccupiedA1H8, RotateA1H8(Occupied));
    EXPECT_EQ(OccupiedA8H1, RotateA8H1(Occupied));
    EXPECT_TRUE(ConsistentWithBoard(KeyContext{0x1B, CastledWing(c.move), false}));
    UnmakeMove(c.move, &plies[0]);
    EXPECT_TRUE(SameSnapshot(before, TakeSnapshot()));
  }
}

TEST_F(MakeUnmake, EnPassantExd6) {
  ASSERT_TRUE(SetPosition("4k3/8/8/3pP3/8/8/8/4K3 w - d6", false));
  // d6 is square 19, and the pawn to be taken stands one row further down, on d5 = 27. The capture
  // must empty d5, not the target square.
  ASSERT_EQ(EpSquare, 19);
  const Snapshot before = TakeSnapshot();
  const Move move = TextToMove("e5d6");
  ASSERT_EQ(MoveKindOf(move), EnPassant);
  ASSERT_TRUE(Make(move, &plies[0]));
  EXPECT_EQ(Board[Sq("d5")], Empty);
  EXPECT_EQ(Board[Sq("d6")], WhitePawn);
  EXPECT_EQ(TotalMaterial, before.total - 1);
  EXPECT_EQ(PawnCount[Black], before.pawns[Black] - 1);
  EXPECT_EQ(plies[0].captured, BlackPawn);
  EXPECT_EQ(EpSquare, 0);
  // A single-step update would touch two squares. En passant touches three, because the captured
  // pawn stands beside the pawn that takes it, and each rotated board must show exactly these.
  const int squares[3] = {Sq("e5"), Sq("d6"), Sq("d5")};
  Bitboard r90 = 0, a1h8 = 0, a8h1 = 0;
  for (int sq : squares) {
    r90 |= BitR90[sq];
    a1h8 |= BitA1H8[sq];
    a8h1 |= BitA8H1[sq];
  }
  EXPECT_EQ(OccupiedR90 ^ before.r90, r90);
  EXPECT_EQ(OccupiedA1H8 ^ before.a1h8, a1h8);
  EXPECT_EQ(OccupiedA8H1 ^ before.a8h1, a8h1);
  // The setup's en passant term is handed to the check separately, because the expected key
  // depends on how the position was set up and not on Board alone.
  EXPECT_TRUE(ConsistentWithBoard(KeyContext{0, 0, false, Zobrist[0][19]}));
  UnmakeMove(move, &plies[0]);
  EXPECT_TRUE(SameSnapshot(before, TakeSnapshot()));
}

TEST_F(MakeUnmake, PromotionE8Queen) {
  ASSERT_TRUE(SetPosition("1k6/4P3/8/8/8/8/8/4K3 w - -", false));
  const Snapshot before = TakeSnapshot();
  const Move move = TextToMove("e7e8q");
  ASSERT_EQ(MoveKindOf(move), PromoQueen);
  ASSERT_TRUE(Make(move, &plies[0]));
  // The total gains 9 for the queen and loses 1 for the pawn. White's PieceMaterial takes the full
  // 9, so pawns are not counted in it.
  EXPECT_EQ(TotalMaterial, before.total + 8);
  EXPECT_EQ(PieceMaterial[White], before.material[White] + 9);
  EXPECT_EQ(PawnCount[White], before.pawns[White] - 1);
  // Only the e7 pawn leaves PawnKey; the new queen has no term there.
  EXPECT_EQ(PawnKey, before.pawnKey ^ static_cast<std::uint32_t>(Zobrist[WhitePawn][Sq("e7")]));
  EXPECT_EQ(plies[0].materialChange, 8);
  EXPECT_EQ(Board[Sq("e8")], WhiteQueen);
  EXPECT_TRUE(ConsistentWithBoard(KeyContext{}));
  UnmakeMove(move, &plies[0]);
  EXPECT_TRUE(SameSnapshot(before, TakeSnapshot()));
}

// The right is lost through the target square, with no king or rook of Black moving. The total
// changes by 3 - 1 for the new knight and by -5 for the rook, so by -3.
TEST_F(MakeUnmake, CapturingPromotionOnA8ClearsQ) {
  ASSERT_TRUE(SetPosition("r3k3/1P6/8/8/8/8/8/4K3 w q -", false));
  ASSERT_EQ(Castling, CastleRightBlackLong);
  const Snapshot before = TakeSnapshot();
  const Move move = TextToMove("b7a8n");
  ASSERT_EQ(MoveKindOf(move), CapturePromoKnight);
  ASSERT_TRUE(Make(move, &plies[0]));
  EXPECT_EQ(Castling, 0);
  EXPECT_EQ(plies[0].materialChange, 2 - 5);
  EXPECT_EQ(plies[0].captured, BlackRook);
  EXPECT_TRUE(ConsistentWithBoard(KeyContext{CastleRightBlackLong, 0, false}));
  UnmakeMove(move, &plies[0]);
  EXPECT_TRUE(SameSnapshot(before, TakeSnapshot()));
}

// Kings have no entry among the sets 1 to 10, so a king move must leave those alone and show only
// in KingSquare and the occupancy sets.
TEST_F(MakeUnmake, KingMoveRestoresKingSquareAndLeavesPieceSets) {
  ASSERT_TRUE(SetPosition("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", false));
  const Snapshot before = TakeSnapshot();
  ASSERT_TRUE(Make(TextToMove("e1d2"), &plies[0]));
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(PieceBitboard[i], before.pieces[i]);
  EXPECT_EQ(KingSquare[White], Sq("d2"));
  UnmakeMove(TextToMove("e1d2"), &plies[0]);
  EXPECT_EQ(KingSquare[White], 60);
  EXPECT_TRUE(SameSnapshot(before, TakeSnapshot()));
}

TEST_F(MakeUnmake, SpecialWordsAreRefused) {
  ASSERT_TRUE(SetPosition(StartFen, false));
  for (Move move : {MoveMated, MoveStalemate, MoveRepetition, MoveNull, MoveFiftyMoves, MoveNoMaterial}) {
    // Each word needs a new setup, since Make advances the history before it refuses, and the
    // count below expects exactly one step.
    ASSERT_TRUE(SetPosition(StartFen, false));
    const Snapshot before = TakeSnapshot();
    EXPECT_FALSE(Make(move, &plies[0]));
    // Only the prologue ran: the history advanced, the board is untouched.
    EXPECT_EQ(HistoryTop - History, 1);
    EXPECT_EQ(0, std::memcmp(Board, before.board, 64));
    EXPECT_EQ(SideToMove, White);
    EXPECT_FALSE(UnmakeMove(move, &plies[0]));
  }
}

// --- Every kind of move: make then unmake restores the Position bit for bit,
// and the made position agrees with a from-scratch recomputation. ---

TEST_F(MakeUnmake, EveryMoveOfTheTestPositionsIsUndoneExactly) {
  std::map<int, int> kinds;
  int cornerCapturesWithRights = 0;
  for (const char* text : TestPositions) {
    ASSERT_TRUE(SetPosition(text, false)) << text;
    // The key context is taken from the setup before any move, because Make changes Castling and
    // EpSquare. Each move then works on its own copy.
    const KeyContext setup{Castling, 0, false, SetupEpTerm(EpSquare)};
    const Snapshot before = TakeSnapshot();
    for (Move move : PseudoMoves()) {
      const int t = MoveTo(move), kind = MoveKindOf(move);
      // Counts captures on a8, h8, a1 and h1 while some castling right exists, the case where the
      // target square alone can cost a right. Castling kinds are numbered above the capturing
      // promotions and have to be cut off.
      if ((kind == Capture || kind >= CapturePromoQueen) && kind < CastleBlackShort &&
          (t == 0 || t == 7 || t == 56 || t == 63) && Castling != 0)
        ++cornerCapturesWithRights;
      ++kinds[kind];
      ASSERT_TRUE(Make(move, &plies[0]));
      KeyContext context = setup;
      context.castledWings = CastledWing(move);
      // After a move, an en passant square on the board stems from that move and no longer from
      // the setup.
      context.epFromMove = true;
      EXPECT_TRUE(ConsistentWithBoard(context)) << text << " move " << std::hex << move;
      // The position is set up once per text, so this also shows that UnmakeMove took the history
      // back: otherwise the second move would give 2.
      EXPECT_EQ(HistoryTop - History, 1);
      UnmakeMove(move, &plies[0]);
      EXPECT_TRUE(SameSnapshot(before, TakeSnapshot())) << text << " move " << std::hex << move;
    }
  }
  for (int kind = 0; kind < 16; ++kind) {
    if (kind == Special) continue;
    // Reading a missing kind from the map creates it with 0, so a kind that never occurred fails
    // here.
    EXPECT_GT(kinds[kind], 0) << "kind " << kind << " not exercised";
  }
  // One position is enough for this: pawns on b7 and g7 taking on a8 and h8, with four promotion
  // pieces each, make 8.
  EXPECT_GE(cornerCapturesWithRights, 8);
}

TEST_F(MakeUnmake, PerftWithTheEngineMakeAndUnmake) {
  struct Case {
    const char* fen;
    int depth;
    std::uint64_t nodes;
  } cases[] = {
      {StartFen, 3, 8902},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 2, 2039},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 4, 43238},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 3, 9467},
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", 2, 1486},
      {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -", 3, 9483},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SetPosition(c.fen, false));
    const Snapshot before = TakeSnapshot();
    // Legal move counts expose errors that add up over several plies, and the snapshot afterwards
    // shows that the whole tree was undone.
    EXPECT_EQ(Perft(c.depth, plies), c.nodes) << c.fen;
    EXPECT_TRUE(SameSnapshot(before, TakeSnapshot())) << c.fen;
  }
}

// --- Random games: after every move the incremental state equals the one
// computed from Board, and the history clock and keys are right. ---

TEST_F(MakeUnmake, RandomGamesStayConsistent) {
  std::uint64_t state = 2024;
  for (const char* text : TestPositions) {
    for (int game = 0; game < 6; ++game) {
      ASSERT_TRUE(SetPosition(text, false));
      KeyContext context{Castling, 0, false, SetupEpTerm(EpSquare)};
      // The three lists grow and shrink together. Entry n of path and contexts describes the state
      // before move n of made, whose undo record is plies[n].
      std::vector<Snapshot> path;
      std::vector<Move> made;
      std::vector<KeyContext> contexts;
      for (int ply = 0; ply < 60; ++ply) {
        // This record is still free, as the moves made so far use the ones below it. An empty
        // list, mate or stalemate, ends the game early.
        const std::vector<Move> legal = LegalMoves(&plies[ply]);
        if (legal.empty()) break;
        const Move move = legal[NextRandom(state) % legal.size()];
        path.push_back(TakeSnapshot());
        contexts.push_back(context);
        // Clock and mover must be read before Make, which advances HistoryTop and empties the from
        // square.
        const int previousClock = HistoryTop->halfmoveClock;
        const Piece mover = Board[MoveFrom(move)];
        ASSERT_TRUE(Make(move, &plies[ply]));
        made.push_back(move);
        // Castled wings add up over the game, since their terms stay in the key.
        context.castledWings |= CastledWing(move);
        context.epFromMove = true;
        ASSERT_TRUE(ConsistentWithBoard(context)) << text << " ply " << ply;
        const bool reversible = MoveKindOf(move) == Quiet && !IsPawn(mover);
        EXPECT_EQ(HistoryTop->halfmoveClock, reversible ? previousClock + 1 : 0);
        EXPECT_EQ(HistoryTop - History, ply + 1);
        // Now and then take a few moves back and check the stored states.
        if (NextRandom(state) % 8 == 0) {
          // At least one move has been made here, so the number lies between 1 and 3 and never
          // exceeds the moves available.
          const int back = 1 + static_cast<int>(NextRandom(state) % std::min<std::size_t>(3, made.size()));
          for (int i = 0; i < back; ++i) {
            const int at = static_cast<int>(made.size()) - 1;
            UnmakeMove(made.back(), &plies[at]);
            made.pop_back();
            ASSERT_TRUE(SameSnapshot(path.back(), TakeSnapshot())) << text << " back to ply " << at;
            path.pop_back();
            // The context has to go back too, or a castling that was undone would still count as a
            // castled wing.
            context = contexts.back();
            contexts.pop_back();
          }
          // The loop adds one to ply afterwards. With 10 moves made and 3 taken back, 7 remain,
          // ply becomes 6 and the next move uses plies[7]. If nothing remains, ply is -1 and play
          // resumes at 0.
          ply = static_cast<int>(made.size()) - 1;
        }
      }
      // Unwind the whole game back to the setup.
      while (!made.empty()) {
        UnmakeMove(made.back(), &plies[made.size() - 1]);
        made.pop_back();
        ASSERT_TRUE(SameSnapshot(path.back(), TakeSnapshot()));
        path.pop_back();
      }
    }
  }
}

// --- Pawns standing on the last ranks (accepted from setup texts) keep the
// counters true when they are taken, also by a capturing promotion. ---

TEST_F(MakeUnmake, PawnTakenOnTheLastRank) {
  // The black pawn on a8 is taken by a pawn that itself becomes a queen, so one move lowers both
  // pawn counts and removes two pawn terms from PawnKey.
  ASSERT_TRUE(SetPosition("p3k3/1P6/8/8/8/8/8/4K3 w - -", false));
  const Snapshot before = TakeSnapshot();
  const Move move = TextToMove("b7a8q");
  ASSERT_EQ(MoveKindOf(move), CapturePromoQueen);
  ASSERT_TRUE(Make(move, &plies[0]));
  EXPECT_TRUE(ConsistentWithBoard(KeyContext{}));
  UnmakeMove(move, &plies[0]);
  EXPECT_TRUE(SameSnapshot(before, TakeSnapshot()));
}
