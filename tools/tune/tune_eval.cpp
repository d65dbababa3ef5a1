// Fits the Modern evaluation's learned corrections (eval/learnedsquares.h and
// eval/learnedterms.h) to games, the way many engines tune their evaluations:
// each quiet position of a game is labelled with the game's result, blended
// with the expected score of a search's score there (a game's result alone
// says little of one position; a search, which looked ahead from it, says
// more); a position's evaluation is turned into an expected score by a
// logistic curve, and the corrections are moved to bring the expected scores
// nearer the labels (least squares, by gradient descent). What the evaluation
// already knows stays; the fit adds to the tables in use, so running it again
// on new games refines them.
//
//   tune_eval GAMES [--epochs N] [--regularisation L] [--search-weight W] [--rate R]
//
// GAMES holds one game a line, as "velkor_match --record" writes them: the
// coordinate moves from the start position, then "1-0", "0-1" or "1/2-1/2",
// then the score of each position, White's view ("?" where there is none):
// the engines' own, or a stronger engine's put there by
// tools/tune/label_positions.py. Each kind of score gets its own curve, fitted to
// the results. W is the search score's share of the label, 0.5 unless given;
// R the most a value moves in a step, in centipawns, 0.1 unless given (Adam's
// steps are about that size whatever the gradient, so a small one keeps the
// values of squares seldom seen from wandering before the error can judge
// them).
//
// Every tenth game is held out: the fit is judged by how well it foresees
// those games' labels from their positions, and it keeps the corrections
// that foresee them best. Prints the new tables as C++ to paste into
// eval/learnedsquares.cpp and eval/learnedterms.cpp.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/notation.h"
#include "board/position.h"
#include "book/positionsetup.h"
#include "engine/gamemoves.h"
#include "engine/takeback.h"
#include "eval/evaluate.h"
#include "eval/inittables.h"
#include "eval/learnedsquares.h"
#include "eval/learnedterms.h"
#include "eval/moderneval.h"
#include "eval/phase.h"
#include "movegen/attacks.h"

namespace {

constexpr int TableSize = LearnedKinds * LearnedSquares;
constexpr int TempoIndex = TableSize;  // after the piece-square values
constexpr int TermsIndex = TableSize + 1;  // then the patterns' values
constexpr int Parameters = TermsIndex + LearnedTermCount;  // each with a middlegame and an ending value
constexpr int FirstPly = 16;  // the opening lines are not the engine's own play
const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// One term of a position's correction: a table index and how often it
// counts, for White (positive) or against.
struct Term {
  short index;
  short count;
};

struct Sample {
  float result;    // the label: White's expected score
  float gameResult;  // 1, 1/2 or 0
  float searchScore;  // the search's score there, White's; NaN if none
  float base;      // the evaluation as it stands, White's view
  float middlegame;  // the share of the middlegame values, by the pieces left
  int firstTerm;   // into Dataset::terms
  int termCount;
};

struct Dataset {
  std::vector<Sample> samples;
  std::vector<Term> terms;
};

// Mates and won endings say no more than a clear win.
constexpr int ScoreCap = 1500;

bool InCheck() {
  CheckInfo info;
  FindCheckers(info);
  return info.Checkers != 0;
}

// A capture or a promotion changes the material at once: the position
// before it is not quiet, nor the one it leaves for the recapture.
bool ChangesMaterial(const char* text, Move move) {
  const int from = MoveFrom(move), to = MoveTo(move);
  const bool pawnSideways = IsPawn(Board[from]) && (from & 7) != (to & 7);
  return Board[to] != Empty || pawnSideways || std::strlen(text) > 4;
}

double ExpectedScore(double evaluation, double scale) { return 1.0 / (1.0 + std::pow(10.0, -scale * evaluation / 400.0)); }

// The search's score of the position a move was played in; NaN if none.
float SearchScore(const std::vector<std::string>& scores, std::size_t ply) {
  if (ply >= scores.size() || scores[ply] == "?") return NAN;
  return static_cast<float>(std::clamp(std::atoi(scores[ply].c_str()), -ScoreCap, ScoreCap));
}

// The labels, once the curves' scales are known: the result, blended with
// the expected score of the search's score where there is one.
void SetLabels(Dataset& data, double searchScale, double searchWeight) {
  for (Sample& sample : data.samples) {
    sample.result = sample.gameResult;
    if (std::isnan(sample.searchScore)) continue;
    const double searched = ExpectedScore(sample.searchScore, searchScale);
    sample.result = static_cast<float>((1 - searchWeight) * sample.gameResult + searchWeight * searched);
  }
}

void AddSample(Dataset& data, float result, float searchScore) {
  Sample sample;
  sample.result = sample.gameResult = result;
  sample.searchScore = searchScore;
  const int score = FinishEvaluation(ModernAllButPawns());
  sample.base = static_cast<float>(SideToMove == White ? score : -score);
  sample.middlegame = static_cast<float>(PiecePhase()) / FullPiecePhase;
  sample.firstTerm = static_cast<int>(data.terms.size());
  for (int square = 0; square < 64; ++square) {
    const Piece piece = Board[square];
    if (piece == Empty) continue;
    const int side = LearnedSideOf(piece);
    const int index = LearnedKindOf(piece) * LearnedSquares + LearnedSquareOf(square, side);
    data.terms.push_back(Term{static_cast<short>(index), static_cast<short>(side == White ? 1 : -1)});
  }
  data.terms.push_back(Term{TempoIndex, static_cast<short>(SideToMove == White ? 1 : -1)});
  short counts[LearnedTermCount];
  CountTerms(counts);
  for (int term = 0; term < LearnedTermCount; ++term)
    if (counts[term] != 0) data.terms.push_back(Term{static_cast<short>(TermsIndex + term), counts[term]});
  sample.termCount = static_cast<int>(data.terms.size()) - sample.firstTerm;
  data.samples.push_back(sample);
}

// The game's quiet positions after the opening; false when a move will not
// play, and the game is left out.
bool ReadGame(const std::string& line, Dataset& data) {
  std::istringstream words(line);
  std::vector<std::string> moves, scores;
  std::string outcome;
  for (std::string word; words >> word;) {
    if (!outcome.empty()) scores.push_back(word);
    else if (word == "1-0" || word == "0-1" || word == "1/2-1/2") outcome = word;
    else moves.push_back(word);
  }
  if (outcome.empty()) return false;
  const float result = outcome == "1-0" ? 1.0f : outcome == "0-1" ? 0.0f : 0.5f;
  if (!SetPosition(StartFen, false)) return false;
  const std::size_t before = data.samples.size(), termsBefore = data.terms.size();
  bool lastChanged = false;
  for (std::size_t ply = 0; ply < moves.size(); ++ply) {
    const Move move = TextToMove(moves[ply].c_str());
    if (move == 0 || !IsLegalGameMove(move)) {
      data.samples.resize(before);
      data.terms.resize(termsBefore);
      return false;
    }
    const bool changes = ChangesMaterial(moves[ply].c_str(), move);
    if (ply >= FirstPly && !changes && !lastChanged && !InCheck()) AddSample(data, result, SearchScore(scores, ply));
    lastChanged = changes;
    PlayGameMove(move);
  }
  return true;
}

struct Fit {
  std::vector<double> middlegame = std::vector<double>(Parameters, 0.0);
  std::vector<double> ending = std::vector<double>(Parameters, 0.0);
};

double Evaluation(const Dataset& data, const Sample& sample, const Fit& fit) {
  double correction = 0;
  for (int t = sample.firstTerm; t < sample.firstTerm + sample.termCount; ++t) {
    const Term term = data.terms[t];
    correction += term.count * (sample.middlegame * fit.middlegame[term.index] +
                               (1 - sample.middlegame) * fit.ending[term.index]);
  }
  return sample.base + correction;
}

double MeanError(const Dataset& data, const Fit& fit, double scale) {
  double sum = 0;
  for (const Sample& sample : data.samples) {
    const double miss = sample.result - ExpectedScore(Evaluation(data, sample, fit), scale);
    sum += miss * miss;
  }
  return data.samples.empty() ? 0 : sum / static_cast<double>(data.samples.size());
}

// The scale of the logistic curve that turns a score into the expected score
// best fitting the results: a unimodal error, so a bracket narrowed by thirds
// finds it. The evaluation's centipawns and the search's need not share one:
// the scores may come from another engine, whose pawn is not ours.
template <typename ScoreOf>
double FitScale(const Dataset& data, ScoreOf scoreOf) {
  auto error = [&](double scale) {
    double sum = 0;
    for (const Sample& sample : data.samples) {
      const double score = scoreOf(sample);
      if (std::isnan(score)) continue;
      const double miss = sample.gameResult - ExpectedScore(score, scale);
      sum += miss * miss;
    }
    return sum;
  };
  double low = 0.1, high = 3.0;
  for (int step = 0; step < 40; ++step) {
    const double a = low + (high - low) / 3, b = high - (high - low) / 3;
    if (error(a) < error(b)) high = b;
    else low = a;
  }
  return (low + high) / 2;
}

// One step of Adam over all the training positions, with a penalty on the
// size of the corrections, so that squares seldom seen stay near nothing.
struct Adam {
  std::vector<double> first = std::vector<double>(2 * Parameters, 0.0);
  std::vector<double> second = std::vector<double>(2 * Parameters, 0.0);
  int steps = 0;
};

void Step(const Dataset& data, Fit& fit, double scale, double regularisation, double rate, Adam& adam) {
  std::vector<double> gradient(2 * Parameters, 0.0);
  const double k = scale * std::log(10.0) / 400.0;
  for (const Sample& sample : data.samples) {
    const double expected = ExpectedScore(Evaluation(data, sample, fit), scale);
    const double slope = -2.0 * (sample.result - expected) * expected * (1 - expected) * k;
    for (int t = sample.firstTerm; t < sample.firstTerm + sample.termCount; ++t) {
      const Term term = data.terms[t];
      gradient[term.index] += slope * term.count * sample.middlegame;
      gradient[Parameters + term.index] += slope * term.count * (1 - sample.middlegame);
    }
  }
  const double n = static_cast<double>(data.samples.size());
  ++adam.steps;
  for (int p = 0; p < 2 * Parameters; ++p) {
    double& value = p < Parameters ? fit.middlegame[p] : fit.ending[p - Parameters];
    const double g = gradient[p] / n + 2 * regularisation * value;
    adam.first[p] = 0.9 * adam.first[p] + 0.1 * g;
    adam.second[p] = 0.999 * adam.second[p] + 0.001 * g * g;
    const double m = adam.first[p] / (1 - std::pow(0.9, adam.steps));
    const double v = adam.second[p] / (1 - std::pow(0.999, adam.steps));
    value -= rate * m / (std::sqrt(v) + 1e-12);
  }
}

void PrintTable(const char* name, const short current[LearnedKinds][LearnedSquares], const std::vector<double>& fit) {
  std::printf("constexpr short %s[LearnedKinds][LearnedSquares] = {\n", name);
  for (int kind = 0; kind < LearnedKinds; ++kind) {
    std::printf("  {");
    for (int square = 0; square < LearnedSquares; ++square) {
      const long value = current[kind][square] + std::lround(fit[kind * LearnedSquares + square]);
      std::printf("%s%ld", square == 0 ? "" : square % 4 == 0 ? ",  " : ", ", value);
    }
    std::printf("},\n");
  }
  std::printf("};\n");
}

void PrintTerms(const char* name, const short current[LearnedTermCount], const std::vector<double>& fit) {
  std::printf("constexpr short %s[LearnedTermCount] = {", name);
  for (int term = 0; term < LearnedTermCount; ++term) {
    const long value = current[term] + std::lround(fit[TermsIndex + term]);
    std::printf("%s%ld", term == 0 ? "\n  " : term % 16 == 0 ? ",\n  " : ", ", value);
  }
  std::printf("\n};\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tune_eval GAMES [--epochs N] [--regularisation L] [--search-weight W] [--rate R]\n");
    return 2;
  }
  int epochs = 400;
  double regularisation = 1e-6;
  double searchWeight = 0.5;
  double rate = 0.1;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--epochs") == 0) epochs = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--regularisation") == 0) regularisation = std::atof(argv[i + 1]);
    else if (std::strcmp(argv[i], "--search-weight") == 0) searchWeight = std::atof(argv[i + 1]);
    else if (std::strcmp(argv[i], "--rate") == 0) rate = std::atof(argv[i + 1]);
  }
  InitTables();
  Dataset training, heldOut;
  std::ifstream in(argv[1]);
  int games = 0, unreadable = 0;
  for (std::string line; std::getline(in, line);) {
    if (!ReadGame(line, games % 10 == 9 ? heldOut : training)) ++unreadable;
    ++games;
  }
  std::fprintf(stderr, "%d games (%d unreadable): %zu positions to fit, %zu held out\n", games, unreadable,
               training.samples.size(), heldOut.samples.size());
  if (training.samples.empty() || heldOut.samples.empty()) return 1;
  // Each scale is fitted to the results alone: it says how the evaluation's
  // centipawns turn into results, and how the search's scores do.
  const double scale = FitScale(training, [](const Sample& sample) { return sample.base; });
  const double searchScale = FitScale(training, [](const Sample& sample) { return sample.searchScore; });
  SetLabels(training, searchScale, searchWeight);
  SetLabels(heldOut, searchScale, searchWeight);
  Fit fit, best;
  double bestError = MeanError(heldOut, fit, scale);
  std::fprintf(stderr, "scale %.4f (the search's %.4f), error %.6f (training %.6f)\n", scale, searchScale, bestError,
               MeanError(training, fit, scale));
  Adam adam;
  for (int epoch = 1; epoch <= epochs; ++epoch) {
    Step(training, fit, scale, regularisation, rate, adam);
    if (epoch % 20 != 0) continue;
    const double error = MeanError(heldOut, fit, scale);
    std::fprintf(stderr, "epoch %4d: held out %.6f, training %.6f\n", epoch, error, MeanError(training, fit, scale));
    if (error < bestError) {
      bestError = error;
      best = fit;
    }
  }
  std::printf("// %d games, %zu positions; held-out error %.6f\n", games, training.samples.size(), bestError);
  PrintTable("LearnedMiddlegame", LearnedMiddlegame, best.middlegame);
  PrintTable("LearnedEnding", LearnedEnding, best.ending);
  std::printf("constexpr short LearnedTempo[2] = {%ld, %ld};\n", LearnedTempo[0] + std::lround(best.middlegame[TempoIndex]),
              LearnedTempo[1] + std::lround(best.ending[TempoIndex]));
  PrintTerms("LearnedTermMiddlegame", LearnedTermMiddlegame, best.middlegame);
  PrintTerms("LearnedTermEnding", LearnedTermEnding, best.ending);
  return 0;
}
