/*
 * Generates training records by letting the search play both sides of a game. An opening is set up
 * on the global Position, then each turn searches it, checks whether the game is over or decided,
 * possibly packs the position, and plays the found move. Records are stored before the winner is
 * known, so their result is filled in after the loop. The helpers share the engine's Position,
 * search stack and root move list, so their order matters.
 */
#include "engine/selfplay.h"

#include "board/makemove.h"
#include "board/threadstate.h"
#include "book/positionsetup.h"
#include "gamefiles/gamerecord.h"
#include "search/rootmoves.h"
#include "search/scores.h"
#include "search/search.h"
#include "search/searchcontrol.h"
#include "search/searchstack.h"
#include "search/searchthreads.h"

// Only state carries over between calls; the mixing works on the copy z, leaving the sequence of
// states a plain addition.
std::uint64_t SelfPlayRandom::Next() {
  // splitmix64
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

namespace {

ScoredMove LegalList[MaxNodeMoves];

// Each call overwrites LegalList, so a move must be taken from it before the next call.
int LegalMovesHere() {
  CurrentPly = SearchStack;
  return LegalRootMoves(LegalList);
}

// The move generation is run for its side effect: it leaves the checkers of the side to move in
// the first stack entry.
bool InCheckHere() {
  LegalMovesHere();
  return SearchStack[0].Checkers != 0;
}

struct SearchResult {
  Move move;
  int score;  // the side to move's view
};

// The score is read from the first root move after Think returns; callers test the move with
// IsResultWord before they use it.
SearchResult SearchHere(std::uint64_t nodes) {
  CurrentPly = SearchStack;
  EngineState = Thinking;
  StopFlag = 0;
  NodeCount = 0;
  SearchLimits limits;
  limits.nodes = nodes;
  const Move move = Think(limits);
  EngineState = Idle;
  return {move, RootMoves[0].score};
}

// The search's words for a finished game (mate, stalemate, the draws), and 0.
bool IsResultWord(Move move) { return move == 0 || (MoveKindOf(move) == Special && move != MoveNull); }

// The range test relies on the promotion kinds being numbered contiguously from PromoQueen to
// CapturePromoBishop.
bool CaptureOrPromotion(Move move) {
  const int kind = MoveKindOf(move);
  return kind == Capture || kind == EnPassant || (kind >= PromoQueen && kind <= CapturePromoBishop);
}

// Sets up the starting position, plays a random part of a random line and a
// few random plies; false when a line's move does not fit or the game ended.
bool PlayOpening(SelfPlayRandom& random, const std::vector<OpeningLine>& openings, const SelfPlaySettings& settings,
                 int& ply) {
  SetPosition(StartPositionText, false);
  ply = 0;
  if (!openings.empty()) {
    const OpeningLine& line = openings[random.Below(static_cast<int>(openings.size()))];
    const int plies = 1 + random.Below(static_cast<int>(line.size()));
    for (int i = 0; i < plies; ++i, ++ply)
      if (!ApplyGameMove(line[i])) return false;
  }
  // Both bounds are inclusive: with 2 and 6, Below(5) gives 0 to 4, hence 2 to 6 plies.
  const int randomPlies =
      settings.minRandomPlies + random.Below(settings.maxRandomPlies - settings.minRandomPlies + 1);
  for (int i = 0; i < randomPlies; ++i, ++ply) {
    const int count = LegalMovesHere();
    if (count == 0 || !ApplyGameMove(LegalList[random.Below(count)].move)) return false;
  }
  return LegalMovesHere() > 0;
}

TrainingResult ResultForWinner(int side) { return side == White ? WhiteWon : BlackWon; }

}  // namespace

// A quiet position teaches the evaluation; where the best move wins or
// loses material, or the king is in check, the score belongs to the tactics,
// and a mate score to the search.
bool WorthLearning(const PositionFacts& facts) {
  return facts.ply >= FirstKeptPly && facts.ply > facts.openingPlies && !facts.inCheck &&
         !CaptureOrPromotion(facts.best) && facts.score < MateScoreFloor && facts.score > -MateScoreFloor;
}

void PlaySelfPlayGame(SelfPlayRandom& random, const std::vector<OpeningLine>& openings,
                      const SelfPlaySettings& settings, std::vector<TrainingRecord>& kept) {
  int ply = 0;
  SearchResult first{};
  do {
    while (!PlayOpening(random, openings, settings, ply)) {
    }
    first = SearchHere(settings.nodes);
  } while (IsResultWord(first.move) || first.score > OpeningScoreLimit || first.score < -OpeningScoreLimit);

  // kept may already hold earlier games, whose results must stay untouched.
  const std::size_t firstKept = kept.size();
  const int openingPlies = ply;
  TrainingResult result = GameDrawn;
  int winningPlies = 0, winningSide = White, quietPlies = 0;
  // The search that accepted the opening serves as the first turn, so that position is not
  // searched twice.
  for (SearchResult found = first;; found = SearchHere(settings.nodes)) {
    if (found.move == MoveMated) {
      result = ResultForWinner(SideToMove ^ 1);
      break;
    }
    if (IsResultWord(found.move) || ply >= MaxGamePlies) break;  // stalemate, repetition, fifty moves, material
    const int whiteScore = SideToMove == White ? found.score : -found.score;
    if (found.score >= MateScoreFloor || found.score <= -MateScoreFloor) {
      result = ResultForWinner(whiteScore > 0 ? White : Black);
      break;
    }
    const int leader = whiteScore > 0 ? White : Black;
    const bool winning = whiteScore >= WinScore || whiteScore <= -WinScore;
    // White scores of 1200, 1100 and -1050 count 1, 2, then 1 again as the leader changes; a
    // following 300 resets the count to 0.
    winningPlies = winning && (winningPlies == 0 || leader == winningSide) ? winningPlies + 1 : winning ? 1 : 0;
    winningSide = leader;
    if (winningPlies >= WinPlies) {
      result = ResultForWinner(winningSide);
      break;
    }
    quietPlies = (whiteScore <= DrawScore && whiteScore >= -DrawScore) ? quietPlies + 1 : 0;
    // Quiet plies count from the start, so a game level since ply 60 ends right at ply 80.
    if (ply >= DrawFromPly && quietPlies >= DrawPlies) break;

    if (WorthLearning(PositionFacts{ply, openingPlies, InCheckHere(), found.move, found.score}))
      kept.push_back(PackPosition(found.score, ply));
    if (!ApplyGameMove(found.move)) break;
    ++ply;
  }
  for (std::size_t i = firstKept; i < kept.size(); ++i) SetRecordResult(kept[i], result);
}
