// A match between two UCI engines (or two settings of one), refereed here:
// both clocks, every move checked by independent rules, the game ended by
// the rules (mate, stalemate, repetition, fifty moves, bare material) or by a
// flag. Each opening is played twice, with the colours swapped; the engines'
// own books are off. Prints every game, then the score of the first engine
// with its Elo difference and the 95 % error margin, from the games and from
// the pairs of games.
//
//   velkor_match [--games N] [--tc MOVES/SECONDS | SECONDS+INCREMENT | SECONDS/mv]
//                [--openings FILE] [--plies N] [--no-adjudication] [--concurrency N]
//                [--sprt ELO0 ELO1 [--alpha A] [--beta B]] [--record FILE] ENGINE1 ENGINE2
//   velkor_match --selftest
//
// As rating lists do, a game is adjudicated once both engines agree on it, so
// that a match is not spent on won endings: a win when each engine's last
// score has given one side at least 800 centipawns (or a mate) for the last
// 8 plies, a draw after move 40 when each has scored the position within 10
// centipawns of equality for the last 12 plies.
//
// The two games of an opening are counted together as well: the first
// engine's score over the pair (0, 1/2, 1, 3/2 or 2, the "pentanomial"
// counts). An opening that favours one colour makes the two games of its pair
// cancel out, so the spread of pair scores gives a truer error margin than
// counting the games as independent does.
//
// --sprt runs a sequential test as fishtest does: after every pair, the
// log-likelihood ratio of "the first engine is ELO1 stronger" against "it is
// ELO0 stronger" (logistic Elo, over the pair scores). The match stops once
// the ratio falls below ln(B / (1 - A)), accepting ELO0 (H0), or rises above
// ln((1 - B) / A), accepting ELO1 (H1); A and B, the accepted chances of
// either mistake, are 0.05 unless given. --games is then a maximum, 20000
// unless given. --selftest checks these statistics against known numbers.
//
// --record FILE appends each game shown to FILE as one line: its coordinate
// moves from the start position, the opening's included, then the result
// ("1-0", "0-1", "1/2-1/2"), then for each move the mover's score of the
// position it was played in, White's view, in centipawns (a mate as 100000),
// "?" for the opening's moves and where the engine gave none: for replaying
// games or learning from them.
//
// --concurrency N plays N pairs at once, each with engines of its own, so
// that a machine with N cores can play N games of single-threaded engines.
//
// An engine is a program path, optionally followed by UCI options:
// "build/release/velkor:Threads=2,Hash=64". The openings file holds one line of
// coordinate moves per opening (the game lines that "velkor game2pgn" writes
// will do); each is cut to --plies plies (8 unless given). Without a file the
// games start from the start position.
#include <fcntl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness/engine_process.h"
#include "harness/match_referee.h"
#include "harness/uci_session.h"

namespace {

// What an engine's searches reached: the depth of each move's last finished
// iteration, and its nodes and time.
struct SearchTotals {
  long long searches = 0, depths = 0, nodes = 0, searchMs = 0;

  SearchTotals& operator+=(const SearchTotals& more) {
    searches += more.searches;
    depths += more.depths;
    nodes += more.nodes;
    searchMs += more.searchMs;
    return *this;
  }
};

struct Player {
  std::string binary;
  std::vector<std::string> options;  // "Name=Value"
  std::string label;
  EngineProcess process;
  long long clockMs = 0;
  int movesLeft = 0;
  SearchTotals searched;
};

// Adds the last finished iteration of a search to the player's totals.
void CountSearch(Player& player, const std::vector<std::string>& infos) {
  for (auto line = infos.rbegin(); line != infos.rend(); ++line) {
    const long long depth = uci::InfoValue(*line, "depth");
    if (depth < 0) continue;
    SearchTotals& searched = player.searched;
    ++searched.searches;
    searched.depths += depth;
    searched.nodes += std::max(0LL, uci::InfoValue(*line, "nodes"));
    searched.searchMs += std::max(0LL, uci::InfoValue(*line, "time"));
    return;
  }
}

struct TimeControl {
  int moves = 0;  // per control; 0: the whole game
  long long baseMs = 10000;
  long long incrementMs = 0;
  long long moveMs = 0;  // a fixed time for every move instead of a clock
};

bool ParsePlayer(const std::string& text, Player& player) {
  const std::size_t colon = text.find(':');
  player.label = text;
  // The engine runs in a directory of its own.
  char* absolute = realpath(text.substr(0, colon).c_str(), nullptr);
  if (!absolute) return false;
  player.binary = absolute;
  std::free(absolute);
  if (colon == std::string::npos) return true;
  std::istringstream options(text.substr(colon + 1));
  for (std::string option; std::getline(options, option, ',');) {
    if (option.find('=') == std::string::npos) return false;
    player.options.push_back(option);
  }
  return true;
}

// Each form sets the whole control: what it does not name (moves per
// control, increment, a fixed move time) is none, whatever the default was.
bool ParseTimeControl(const std::string& text, TimeControl& control) {
  control = TimeControl{};
  if (text.size() > 3 && text.compare(text.size() - 3, 3, "/mv") == 0) {
    control.moveMs = static_cast<long long>(std::atof(text.c_str()) * 1000);
    control.baseMs = control.moveMs * 1000;  // the referee's clock only catches a stalled engine
    return control.moveMs > 0;
  }
  const std::size_t slash = text.find('/');
  const std::size_t plus = text.find('+');
  if (slash != std::string::npos) {
    control.moves = std::atoi(text.c_str());
    control.baseMs = static_cast<long long>(std::atof(text.c_str() + slash + 1) * 1000);
  } else {
    control.baseMs = static_cast<long long>(std::atof(text.c_str()) * 1000);
    if (plus != std::string::npos) control.incrementMs = static_cast<long long>(std::atof(text.c_str() + plus + 1) * 1000);
  }
  return control.baseMs > 0;
}

std::vector<std::vector<std::string>> ReadOpenings(const std::string& file, int plies) {
  std::vector<std::vector<std::string>> openings;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '[') continue;
    std::istringstream words(line);
    std::vector<std::string> moves;
    for (std::string word; words >> word && static_cast<int>(moves.size()) < plies;) {
      if (word.size() < 4 || word[0] < 'a' || word[0] > 'h') break;
      moves.push_back(word);
    }
    if (static_cast<int>(moves.size()) == plies) openings.push_back(moves);
  }
  return openings;
}

// Engines start one at a time and their pipes close on exec: otherwise an
// engine that another game's thread starts would inherit them and hold them
// open.
bool StartEngine(EngineProcess& process, const std::string& binary) {
  static std::mutex starting;
  std::lock_guard<std::mutex> lock(starting);
  if (!StartEngineProcess(process, "", binary.c_str())) return false;
  fcntl(process.toEngine, F_SETFD, FD_CLOEXEC);
  fcntl(process.fromEngine, F_SETFD, FD_CLOEXEC);
  return true;
}

bool OpenPlayer(Player& player) {
  player.process = EngineProcess();
  if (!StartEngine(player.process, player.binary)) return false;
  Send(player.process, "uci");
  if (WaitForLine(player.process, {"uciok"}, 30000).empty()) return false;
  for (const std::string& option : player.options) {
    const std::size_t equals = option.find('=');
    Send(player.process, "setoption name " + option.substr(0, equals) + " value " + option.substr(equals + 1));
  }
  Send(player.process, "setoption name OwnBook value false");
  return uci::Ready(player.process);
}

std::string GoLine(const Player& mover, const Player& other, bool moverWhite, const TimeControl& control) {
  const Player& white = moverWhite ? mover : other;
  const Player& black = moverWhite ? other : mover;
  if (control.moveMs > 0) return "go movetime " + std::to_string(control.moveMs);
  const std::string increment = std::to_string(control.incrementMs);
  std::string line = "go wtime " + std::to_string(white.clockMs) + " btime " + std::to_string(black.clockMs) +
                     " winc " + increment + " binc " + increment;
  if (control.moves > 0) line += " movestogo " + std::to_string(mover.movesLeft);
  return line;
}

struct Adjudication {
  bool on = true;
  int winPlies = 0;   // plies in a row the scores agreed on a win
  int winner = 0;     // +1 White, -1 Black
  int drawPlies = 0;  // plies in a row the scores agreed on a draw
};

// The score of the mover's last finished iteration, from White's side, with a
// mate as a large score; false when the engine printed none.
bool WhiteScore(const std::vector<std::string>& infos, bool whiteMoves, int& score) {
  for (auto line = infos.rbegin(); line != infos.rend(); ++line) {
    std::istringstream words(*line);
    for (std::string word; words >> word;) {
      if (word != "score") continue;
      std::string unit;
      long long value = 0;
      if (!(words >> unit >> value)) return false;
      score = unit == "mate" ? (value > 0 ? 100000 : -100000) : static_cast<int>(value);
      if (!whiteMoves) score = -score;
      return true;
    }
  }
  return false;
}

// Updates the run of agreeing scores with the mover's; a result once it decides.
std::string Adjudicate(Adjudication& adjudication, const std::vector<std::string>& infos, bool whiteMoves,
                       int plies, std::string& reason) {
  constexpr int WinScore = 800, WinPlies = 8, DrawScore = 10, DrawPlies = 12, DrawFromPly = 80;
  int score = 0;
  if (!adjudication.on) return "";
  if (!WhiteScore(infos, whiteMoves, score)) {
    adjudication.winPlies = adjudication.drawPlies = 0;
    return "";
  }
  const int side = score >= WinScore ? 1 : score <= -WinScore ? -1 : 0;
  adjudication.winPlies = side != 0 && side == adjudication.winner ? adjudication.winPlies + 1 : side != 0;
  adjudication.winner = side;
  adjudication.drawPlies = std::abs(score) <= DrawScore ? adjudication.drawPlies + 1 : 0;
  if (adjudication.winPlies >= WinPlies) {
    reason = "adjudicated: both engines see a win";
    return adjudication.winner > 0 ? "1-0" : "0-1";
  }
  if (plies >= DrawFromPly && adjudication.drawPlies >= DrawPlies) {
    reason = "adjudicated: both engines see a draw";
    return "1/2-1/2";
  }
  return "";
}

// A game starts with the control's full clock and its moves to go.
void StartClock(Player& player, const TimeControl& control) {
  player.clockMs = control.baseMs;
  player.movesLeft = control.moves;
}

// The result from White's point of view ("1-0", "0-1", "1/2-1/2") and why;
// "" when the match was stopped first. moves gets the game's moves and
// scores the mover's score of each (as --record writes them), each after a
// space.
std::string PlayGame(Player* players[2], const std::vector<std::string>& opening, const TimeControl& control,
                     Adjudication adjudication, const std::atomic<bool>& stop, std::string& reason, int& plies,
                     std::string& moves, std::string& scores) {
  referee::Game game;
  reference::FromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", game.position);
  game.seen = {referee::RepetitionKey(game.position)};
  moves.clear();
  scores.clear();
  for (Player* player : {players[0], players[1]}) {
    StartClock(*player, control);
    Send(player->process, "ucinewgame");
  }
  plies = 0;
  for (const std::string& move : opening) {
    reference::Make(game.position, move);
    game.seen.push_back(referee::RepetitionKey(game.position));
    moves += " " + move;
    scores += " ?";
    ++plies;
  }
  for (;;) {
    if (stop) return "";
    const std::string result = game.Over(reason);
    if (!result.empty()) return result;
    if (plies >= 400) {
      reason = "adjudicated after 400 plies";
      return "1/2-1/2";
    }
    const bool whiteMoves = game.position.whiteToMove;
    Player& mover = *players[whiteMoves ? 0 : 1];
    Player& other = *players[whiteMoves ? 1 : 0];
    Send(mover.process, "position startpos" + (moves.empty() ? std::string() : " moves" + moves));
    const std::string go = GoLine(mover, other, whiteMoves, control);
    const long long sent = NowMs();
    Send(mover.process, go);
    std::vector<std::string> infos;
    const std::string answer = uci::AwaitBestMove(mover.process, static_cast<int>(mover.clockMs + 10000), &infos);
    mover.clockMs -= NowMs() - sent;
    const std::string move = uci::BestMoveOf(answer);
    if (answer.empty() || mover.clockMs < 0) {
      reason = mover.label + (answer.empty() ? " stalled" : " lost on time");
      return whiteMoves ? "0-1" : "1-0";
    }
    if (!reference::IsLegal(game.position, move)) {
      reason = mover.label + " played the illegal move " + move;
      return whiteMoves ? "0-1" : "1-0";
    }
    mover.clockMs += control.incrementMs;
    if (control.moves > 0 && --mover.movesLeft == 0) {
      mover.clockMs += control.baseMs;
      mover.movesLeft = control.moves;
    }
    reference::Make(game.position, move);
    game.seen.push_back(referee::RepetitionKey(game.position));
    moves += " " + move;
    int score = 0;
    scores += WhiteScore(infos, whiteMoves, score) ? " " + std::to_string(score) : std::string(" ?");
    ++plies;
    CountSearch(mover, infos);
    const std::string adjudged = Adjudicate(adjudication, infos, whiteMoves, plies, reason);
    if (!adjudged.empty()) return adjudged;
  }
}

double Elo(double score) {
  if (score <= 0) return -INFINITY;
  if (score >= 1) return INFINITY;
  return -400.0 * std::log10(1.0 / score - 1.0);
}

std::string Text(const char* format, ...) {
  va_list arguments, again;
  va_start(arguments, format);
  va_copy(again, arguments);
  std::string text(std::max(0, std::vsnprintf(nullptr, 0, format, arguments)), '\0');
  std::vsnprintf(&text[0], text.size() + 1, format, again);
  va_end(again);
  va_end(arguments);
  return text;
}

// How many pairs of games gave the first engine each score, in half points:
// pairs[0] two losses, ..., pairs[4] two wins.
struct Pentanomial {
  std::array<long long, 5> pairs{};

  long long Count() const {
    long long count = 0;
    for (long long pairsWithScore : pairs) count += pairsWithScore;
    return count;
  }
  std::string ToString() const {
    return Text("[%lld, %lld, %lld, %lld, %lld]", pairs[0], pairs[1], pairs[2], pairs[3], pairs[4]);
  }
};

// A pair's score as a fraction of its two points.
double PairScore(int bin) { return bin / 4.0; }

// The pair scores as a distribution. As fishtest does, an empty bin counts as
// a thousandth of a pair: every score stays possible, and a short run has a
// spread to divide by.
struct PairDistribution {
  double pairs = 0;
  std::array<double, 5> shares{};

  double Mean() const {
    double mean = 0;
    for (int bin = 0; bin < 5; ++bin) mean += shares[bin] * PairScore(bin);
    return mean;
  }
  double Variance() const {
    const double mean = Mean();
    double variance = 0;
    for (int bin = 0; bin < 5; ++bin) variance += shares[bin] * (PairScore(bin) - mean) * (PairScore(bin) - mean);
    return variance;
  }
};

PairDistribution Distribution(const Pentanomial& counts) {
  PairDistribution distribution;
  for (int bin = 0; bin < 5; ++bin) {
    distribution.shares[bin] = std::max(1e-3, static_cast<double>(counts.pairs[bin]));
    distribution.pairs += distribution.shares[bin];
  }
  for (double& share : distribution.shares) share /= distribution.pairs;
  return distribution;
}

double LogisticScore(double elo) { return 1 / (1 + std::pow(10.0, -elo / 400)); }

// The likeliest distribution, given the observed one, among those with the
// given mean: shares[i] / (1 + x (score_i - mean)), with x the root of
// sum shares[i] (score_i - mean) / (1 + x (score_i - mean)); the sum falls as
// x grows, between the two x that make a denominator zero.
std::array<double, 5> LikeliestWithMean(const PairDistribution& observed, double mean) {
  auto denominator = [mean](int bin, double x) { return 1 + x * (PairScore(bin) - mean); };
  double low = -1 / (1 - mean), high = 1 / mean;
  for (int step = 0; step < 100; ++step) {
    const double x = (low + high) / 2;
    double sum = 0;
    for (int bin = 0; bin < 5; ++bin) sum += observed.shares[bin] * (PairScore(bin) - mean) / denominator(bin, x);
    (sum > 0 ? low : high) = x;
  }
  std::array<double, 5> likeliest{};
  for (int bin = 0; bin < 5; ++bin) likeliest[bin] = observed.shares[bin] / denominator(bin, low);
  return likeliest;
}

// The generalized log-likelihood ratio of "the first engine is elo1 stronger"
// against "it is elo0 stronger", the one fishtest stops its tests on. Not its
// mean/variance shortcut, (s1 - s0)(2 mean - s0 - s1) / (2 variance) a pair:
// that divides by the observed variance, so a run of like pairs early in a
// match ends it on no evidence (twenty 1-1 pairs: -16.6 where this gives -0.28).
double SprtLlr(const Pentanomial& counts, double elo0, double elo1) {
  const PairDistribution observed = Distribution(counts);
  const std::array<double, 5> under0 = LikeliestWithMean(observed, LogisticScore(elo0));
  const std::array<double, 5> under1 = LikeliestWithMean(observed, LogisticScore(elo1));
  double llr = 0;
  for (int bin = 0; bin < 5; ++bin) llr += observed.shares[bin] * std::log(under1[bin] / under0[bin]);
  return observed.pairs * llr;
}

struct EloEstimate {
  double elo = 0;
  double margin = 0;  // half the 95 % interval
};

EloEstimate PairElo(const Pentanomial& counts) {
  const PairDistribution distribution = Distribution(counts);
  const double mean = distribution.Mean();
  const double error = 1.96 * std::sqrt(distribution.Variance() / distribution.pairs);
  return {Elo(mean), (Elo(mean + error) - Elo(mean - error)) / 2};
}

struct Sprt {
  bool on = false;
  double elo0 = 0, elo1 = 0;
  double alpha = 0.05, beta = 0.05;

  double Lower() const { return std::log(beta / (1 - alpha)); }
  double Upper() const { return std::log((1 - beta) / alpha); }
  bool Valid() const { return elo0 < elo1 && alpha > 0 && beta > 0 && alpha + beta < 1; }
  std::string Hypotheses() const { return Text("[%.2f, %.2f]", elo0, elo1); }
  std::string Bounds() const { return Text("(%.2f, %.2f)", Lower(), Upper()); }
};

bool Near(const char* what, double got, double expected, double tolerance) {
  const bool near = std::fabs(got - expected) <= tolerance;
  std::printf("%-52s %12.6f  expected %12.6f  %s\n", what, got, expected, near ? "ok" : "WRONG");
  return near;
}

// A game with an increment is one control for the whole game: no moves to
// go may reach the engines, or they would plan for a clock that never comes.
bool TimeControlsSelfTest() {
  struct Case {
    const char* text;
    const char* go;
  };
  const Case cases[] = {
      {"10+0.1", "go wtime 10000 btime 10000 winc 100 binc 100"},
      {"40/10", "go wtime 10000 btime 10000 winc 0 binc 0 movestogo 40"},
      {"8", "go wtime 8000 btime 8000 winc 0 binc 0"},
      {"0.5/mv", "go movetime 500"},
  };
  bool ok = true;
  for (const Case& c : cases) {
    TimeControl control;
    control.moves = 40;  // a default the parsed control must not keep
    ok &= ParseTimeControl(c.text, control);
    Player white, black;
    StartClock(white, control);
    StartClock(black, control);
    const std::string go = GoLine(white, black, true, control);
    if (go != c.go) {
      std::printf("time control %s: \"%s\", expected \"%s\"\n", c.text, go.c_str(), c.go);
      ok = false;
    }
  }
  return ok;
}

// The expected numbers come from an independent Python script of the same
// method (empty bins at 1e-3, the likeliest distributions found by bisection
// of the same equation), which gives:
//   counts                               elo0 elo1  LLR        mean/variance shortcut
//   [10789, 19328, 33806, 19402, 10543]   -3    1    2.131068   2.131245 (fishtest's own example)
//   [2, 10, 30, 15, 5]                     0    5    0.343110   0.353315
//   [0, 2, 10, 5, 3]                       0    5    0.285489   0.335243
//   [5, 15, 30, 10, 2]                     0    5   -0.398678  -0.415688
//   [0, 0, 20, 0, 0]                       0    5   -0.283681 -16.572771
//   [0, 0, 0, 0, 10]                     -50   50    2.878807 3813.780271
//   pair Elo: [2, 10, 30, 15, 5] +30.9021 +- 39.7249,
//             [10789, 19328, 33806, 19402, 10543] -0.7736 +- 1.2776
//   bounds: alpha = beta = 0.05: -+2.944439; alpha 0.05, beta 0.1: -2.251292, +2.890372
int SelfTest() {
  struct LlrCase {
    Pentanomial counts;
    double elo0, elo1, llr;
  };
  const LlrCase llrCases[] = {
      {{{10789, 19328, 33806, 19402, 10543}}, -3, 1, 2.131068}, {{{2, 10, 30, 15, 5}}, 0, 5, 0.343110},
      {{{0, 2, 10, 5, 3}}, 0, 5, 0.285489},  {{{5, 15, 30, 10, 2}}, 0, 5, -0.398678},
      {{{0, 0, 20, 0, 0}}, 0, 5, -0.283681}, {{{0, 0, 0, 0, 10}}, -50, 50, 2.878807},
  };
  bool ok = true;
  for (const LlrCase& c : llrCases) {
    const std::string what = Text("LLR %s [%g, %g]", c.counts.ToString().c_str(), c.elo0, c.elo1);
    ok &= Near(what.c_str(), SprtLlr(c.counts, c.elo0, c.elo1), c.llr, 1e-5);
  }
  const Pentanomial small{{2, 10, 30, 15, 5}}, large{{10789, 19328, 33806, 19402, 10543}};
  ok &= Near("Elo [2, 10, 30, 15, 5]", PairElo(small).elo, 30.9021, 1e-3);
  ok &= Near("Elo margin [2, 10, 30, 15, 5]", PairElo(small).margin, 39.7249, 1e-3);
  ok &= Near("Elo [10789, ...]", PairElo(large).elo, -0.7736, 1e-3);
  ok &= Near("Elo margin [10789, ...]", PairElo(large).margin, 1.2776, 1e-3);
  Sprt sprt;
  ok &= Near("upper bound, alpha 0.05 beta 0.05", sprt.Upper(), 2.944439, 1e-5);
  sprt.beta = 0.1;
  ok &= Near("lower bound, alpha 0.05 beta 0.1", sprt.Lower(), -2.251292, 1e-5);
  ok &= Near("upper bound, alpha 0.05 beta 0.1", sprt.Upper(), 2.890372, 1e-5);
  ok &= TimeControlsSelfTest();
  std::printf("%s\n", ok ? "selftest passed" : "selftest FAILED");
  return ok ? 0 : 1;
}

struct Settings {
  int games = 100;
  std::string timeControl = "40/10";  // as given, for the verdict line
  TimeControl control{40, 10000, 0};
  std::vector<std::vector<std::string>> openings;
  Adjudication adjudication;
  int concurrency = 1;
  Sprt sprt;
  std::FILE* record = nullptr;  // where each game's line goes, if anywhere
};

// What the match has counted. A pair is counted whole once it is over, so
// that the game counts and the pair counts describe the same games.
struct Tally {
  int wins = 0, losses = 0, draws = 0;
  double points = 0;  // the first engine's
  double squares = 0;
  Pentanomial pentanomial;
  SearchTotals searched[2];
  double llr = 0;
  int verdict = 0;  // +1: H1 accepted, -1: H0 accepted
  int gamesShown = 0;  // more than counted when the test ends with pairs unfinished

  int Games() const { return wins + losses + draws; }
  void AddGame(double firstPoints) {
    points += firstPoints;
    squares += firstPoints * firstPoints;
    wins += firstPoints == 1;
    losses += firstPoints == 0;
    draws += firstPoints == 0.5;
  }
};

struct PairResult {
  std::vector<double> firstPoints;  // one per game; one game only when the match ends on an odd game
  SearchTotals searched[2];
};

class Match {
 public:
  Match(const Settings& settings, const Player& first, const Player& second)
      : settings_(settings), first_(first), second_(second) {}

  // False when an engine would not start.
  bool Run() {
    std::vector<std::thread> workers;
    for (int worker = 1; worker < settings_.concurrency; ++worker) workers.emplace_back([this] { PlayPairs(); });
    PlayPairs();
    for (std::thread& worker : workers) worker.join();
    return !failed_;
  }

  const Tally& Result() const { return tally_; }

 private:
  int Pairs() const { return (settings_.games + 1) / 2; }

  // Each worker has engines of its own, started afresh for every game.
  void PlayPairs() {
    Player first = first_, second = second_;
    for (int pair = nextPair_++; pair < Pairs() && !stop_; pair = nextPair_++) {
      PairResult result;
      if (!PlayPair(pair, first, second, result)) return;
      RecordPair(result);
    }
  }

  // False when the match stopped or failed before the pair was over.
  bool PlayPair(int pair, Player& first, Player& second, PairResult& result) {
    first.searched = second.searched = SearchTotals();
    const std::vector<std::string>& opening = settings_.openings[pair % settings_.openings.size()];
    for (int game = 2 * pair; game < std::min(2 * pair + 2, settings_.games); ++game) {
      const bool firstWhite = game % 2 == 0;
      Player* players[2] = {firstWhite ? &first : &second, firstWhite ? &second : &first};
      std::string reason, moves, scores;
      int length = 0;
      const bool opened = Open(first) && Open(second);
      const std::string outcome = opened ? PlayGame(players, opening, settings_.control, settings_.adjudication,
                                                    stop_, reason, length, moves, scores)
                                         : "";
      for (Player* player : {&first, &second}) DiscardEngine(player->process);
      if (outcome.empty()) return false;
      const double whitePoints = outcome == "1-0" ? 1 : outcome == "0-1" ? 0 : 0.5;
      result.firstPoints.push_back(firstWhite ? whitePoints : 1 - whitePoints);
      ReportGame(Text("game %3d  %s - %s  %s  (%s, %d plies)", game + 1, players[0]->label.c_str(),
                      players[1]->label.c_str(), outcome.c_str(), reason.c_str(), length),
                 (moves.empty() ? outcome : moves.substr(1) + " " + outcome) + scores);
    }
    result.searched[0] = first.searched;
    result.searched[1] = second.searched;
    return true;
  }

  bool Open(Player& player) {
    if (OpenPlayer(player)) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!failed_) std::fprintf(stderr, "cannot start %s\n", player.label.c_str());
    failed_ = true;
    stop_ = true;
    return false;
  }

  // A game that ends after the test is decided is not counted, so not shown
  // nor recorded.
  void ReportGame(const std::string& line, const std::string& record) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (tally_.verdict != 0) return;
    ++tally_.gamesShown;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    if (!settings_.record) return;
    std::fprintf(settings_.record, "%s\n", record.c_str());
    std::fflush(settings_.record);
  }

  void RecordPair(const PairResult& pair) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (tally_.verdict != 0) return;
    for (double points : pair.firstPoints) tally_.AddGame(points);
    for (int player = 0; player < 2; ++player) tally_.searched[player] += pair.searched[player];
    if (pair.firstPoints.size() == 2)
      ++tally_.pentanomial.pairs[static_cast<int>(std::lround(2 * (pair.firstPoints[0] + pair.firstPoints[1])))];
    if (settings_.sprt.on) Test();
  }

  void Test() {
    const Sprt& sprt = settings_.sprt;
    tally_.llr = SprtLlr(tally_.pentanomial, sprt.elo0, sprt.elo1);
    std::printf("SPRT %s games %d W-L-D %d-%d-%d penta %s LLR %.2f %s\n", sprt.Hypotheses().c_str(), tally_.Games(),
                tally_.wins, tally_.losses, tally_.draws, tally_.pentanomial.ToString().c_str(), tally_.llr,
                sprt.Bounds().c_str());
    std::fflush(stdout);
    tally_.verdict = tally_.llr >= sprt.Upper() ? 1 : tally_.llr <= sprt.Lower() ? -1 : 0;
    if (tally_.verdict != 0) stop_ = true;
  }

  const Settings& settings_;
  const Player& first_;
  const Player& second_;
  std::atomic<int> nextPair_{0};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;  // guards the tally, the output and failed_
  Tally tally_;
  bool failed_ = false;
};

void PrintScore(const Tally& tally, const Player& first, const Player& second) {
  const double n = tally.Games();
  const double mean = tally.points / n;
  const double deviation = std::sqrt(std::max(0.0, tally.squares / n - mean * mean) / n);
  std::printf("%s: %d wins, %d losses, %d draws: %.1f / %d = %.1f %%\n", first.label.c_str(), tally.wins,
              tally.losses, tally.draws, tally.points, tally.Games(), 100 * mean);
  for (int player = 0; player < 2; ++player) {
    const SearchTotals& searched = tally.searched[player];
    if (searched.searches > 0)
      std::printf("%s: %.2f plies deep on average, %.0f nodes a second\n",
                  (player == 0 ? first : second).label.c_str(),
                  static_cast<double>(searched.depths) / searched.searches,
                  searched.searchMs > 0 ? 1000.0 * searched.nodes / searched.searchMs : 0.0);
  }
  std::printf("Elo difference %+.0f, 95 %% interval [%+.0f, %+.0f]\n", Elo(mean), Elo(mean - 1.96 * deviation),
              Elo(mean + 1.96 * deviation));
  if (tally.pentanomial.Count() == 0) return;
  const EloEstimate paired = PairElo(tally.pentanomial);
  std::printf("game pairs: %lld, pentanomial %s, Elo %+.1f +- %.1f (95 %%)\n", tally.pentanomial.Count(),
              tally.pentanomial.ToString().c_str(), paired.elo, paired.margin);
}

// One line to quote, in a commit message for one.
void PrintVerdict(const Tally& tally, const Settings& settings) {
  const Sprt& sprt = settings.sprt;
  if (tally.gamesShown > tally.Games())
    std::printf("%d games shown are not counted: their pairs were unfinished\n", tally.gamesShown - tally.Games());
  const char* verdict = tally.verdict > 0 ? "H1 accepted" : tally.verdict < 0 ? "H0 accepted" : "no decision";
  const EloEstimate paired = PairElo(tally.pentanomial);
  std::printf("SPRT %s %s alpha %.2f beta %.2f: %s after %d games, W-L-D %d-%d-%d, penta %s, LLR %.2f %s, "
              "Elo %+.1f +- %.1f\n",
              settings.timeControl.c_str(), sprt.Hypotheses().c_str(), sprt.alpha, sprt.beta, verdict, tally.Games(),
              tally.wins, tally.losses, tally.draws, tally.pentanomial.ToString().c_str(), tally.llr,
              sprt.Bounds().c_str(), paired.elo, paired.margin);
}

bool ReadNumber(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0';
}

int Usage() {
  std::fprintf(stderr,
               "usage: velkor_match [--games N] [--tc MOVES/SECONDS | SECONDS+INCREMENT | SECONDS/mv]\n"
               "                    [--openings FILE] [--plies N] [--no-adjudication] [--concurrency N]\n"
               "                    [--sprt ELO0 ELO1 [--alpha A] [--beta B]] [--record FILE]\n"
               "                    ENGINE1[:Option=Value,...] ENGINE2[:...]\n"
               "       velkor_match --selftest\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  int games = 0;  // 0: not given
  int plies = 8;
  std::string openingsFile;
  std::vector<std::string> engines;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--games" && i + 1 < argc) {
      games = std::atoi(argv[++i]);
      if (games < 1) return Usage();
    } else if (arg == "--plies" && i + 1 < argc) plies = std::atoi(argv[++i]);
    else if (arg == "--openings" && i + 1 < argc) openingsFile = argv[++i];
    else if (arg == "--no-adjudication") settings.adjudication.on = false;
    else if (arg == "--tc" && i + 1 < argc) {
      settings.timeControl = argv[++i];
      if (!ParseTimeControl(settings.timeControl, settings.control)) return Usage();
    } else if (arg == "--concurrency" && i + 1 < argc) {
      settings.concurrency = std::atoi(argv[++i]);
      if (settings.concurrency < 1) return Usage();
    } else if (arg == "--sprt" && i + 2 < argc) {
      settings.sprt.on = true;
      if (!ReadNumber(argv[i + 1], settings.sprt.elo0) || !ReadNumber(argv[i + 2], settings.sprt.elo1)) return Usage();
      i += 2;
    } else if (arg == "--alpha" && i + 1 < argc) {
      if (!ReadNumber(argv[++i], settings.sprt.alpha)) return Usage();
    } else if (arg == "--beta" && i + 1 < argc) {
      if (!ReadNumber(argv[++i], settings.sprt.beta)) return Usage();
    } else if (arg == "--record" && i + 1 < argc) {
      settings.record = std::fopen(argv[++i], "a");
      if (!settings.record) {
        std::fprintf(stderr, "cannot write %s\n", argv[i]);
        return 1;
      }
    } else if (arg == "--selftest") return SelfTest();
    else if (arg.rfind("--", 0) == 0) return Usage();
    else engines.push_back(arg);
  }
  settings.games = games > 0 ? games : settings.sprt.on ? 20000 : 100;
  Player first, second;
  if (engines.size() != 2 || (settings.sprt.on && !settings.sprt.Valid()) || !ParsePlayer(engines[0], first) ||
      !ParsePlayer(engines[1], second))
    return Usage();
  if (!openingsFile.empty()) settings.openings = ReadOpenings(openingsFile, plies);
  if (settings.openings.empty()) settings.openings.push_back({});

  Match match(settings, first, second);
  if (!match.Run()) return 1;
  PrintScore(match.Result(), first, second);
  if (settings.sprt.on) PrintVerdict(match.Result(), settings);
  return 0;
}
