// The scores of the searches, in centipawns from the side to move. A mate at
// ply p scores MateScore - p (being mated there, p - MateScore); every other
// score, the static evaluation's included, stays within MateScoreFloor, so
// that an absurd material surplus set up from a FEN is never taken for a mate.
#pragma once

inline constexpr int MateScore = 8100;        // being mated at the root
inline constexpr int MateScoreFloor = 7900;   // scores beyond this are mates
// A position the endgame tablebases call won, p plies from the root, scores
// TablebaseWinScore - p: above every evaluation, which stays below
// TablebaseWinFloor, and below every mate, which the search still prefers.
inline constexpr int TablebaseWinScore = 7800;
inline constexpr int TablebaseWinFloor = 7600;
// The window that no score leaves: a mate at the root is its edge.
inline constexpr int ScoreInfinite = MateScore;
// What a move that leaves its king in check, or a node without a legal move
// searched yet, scores: below every true score.
inline constexpr int ScoreIllegal = -8190;

inline bool IsMateScore(int score) { return score > MateScoreFloor || score < -MateScoreFloor; }
// A tablebase result or a mate: a score no evaluation reaches.
inline bool IsProvenScore(int score) { return score >= TablebaseWinFloor || score <= -TablebaseWinFloor; }
