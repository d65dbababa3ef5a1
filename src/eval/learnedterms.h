// Further corrections to the evaluation learned from games, beside the
// piece-square ones (eval/learnedsquares.h): how much each count of reachable
// squares is worth to each kind of piece, how much each strength of attack on
// the enemy king, threats against pieces, the pawns' structure, the king's
// pawn cover, and a few classic piece terms. Each is a count of a pattern in
// the position with a middlegame and an ending value, blended by how many
// pieces are left. The Modern search adds them to its evaluation;
// tools/tune/tune_eval.cpp fits them, from the same list of counts the engine sums.
#pragma once

// The patterns, each a block of table entries.
inline constexpr int KnightReachTerms = 0;    // 9: squares a knight reaches, 0 to 8
inline constexpr int BishopReachTerms = 9;    // 14
inline constexpr int RookReachTerms = 23;     // 15
inline constexpr int QueenReachTerms = 38;    // 28
inline constexpr int KingAttackTerms = 66;    // 32: the attack's strength, when two or more pieces join it
inline constexpr int MinorAttacksMajorTerm = 98;
inline constexpr int RookAttacksQueenTerm = 99;
inline constexpr int MinorAttacksMinorTerm = 100;
inline constexpr int HangingPieceTerm = 101;  // attacked and not defended
inline constexpr int HangingPawnTerm = 102;
inline constexpr int PassedPawnTerms = 103;   // 6: by the pawn's steps from its start, 1 to 6
inline constexpr int IsolatedPawnTerm = 109;
inline constexpr int DoubledPawnTerm = 110;
inline constexpr int PawnPhalanxTerm = 111;   // a pawn with one of its own beside it
inline constexpr int SupportedPawnTerm = 112; // a pawn its own pawns defend
inline constexpr int KingShieldTerms = 113;   // 4: own pawns just ahead of the king, 0 to 3
inline constexpr int KingOpenFileTerm = 117;
inline constexpr int BishopPairTerm = 118;
inline constexpr int RookOpenFileTerm = 119;
inline constexpr int RookHalfOpenFileTerm = 120;
inline constexpr int KnightOutpostTerm = 121;
inline constexpr int BishopOutpostTerm = 122;
inline constexpr int LearnedTermCount = 123;

extern const short LearnedTermMiddlegame[LearnedTermCount];
extern const short LearnedTermEnding[LearnedTermCount];

// Each pattern's count in the current position, White's minus Black's.
void CountTerms(short counts[LearnedTermCount]);

// The corrections for the current position, White's view, in centipawns.
int LearnedTermsScore();
