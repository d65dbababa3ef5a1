// A match between two UCI engines (or two settings of one), refereed here:
// both clocks, every move checked by independent rules, the game ended by
// the rules (mate, stalemate, repetition, fifty moves, bare material) or by a
// flag. Each opening is played twice, with the colours swapped; the engines'
// own books are off. Prints every game, then the score of the first engine
// with its Elo difference and the 95 % error margin.
//
//   velkor_match [--games N] [--tc MOVES/SECONDS | SECONDS+INCREMENT | SECONDS/mv]
//                [--openings FILE] [--plies N] [--no-adjudication] ENGINE1 ENGINE2
//
// As rating lists do, a game is adjudicated once both engines agree on it, so
// that a match is not spent on won endings: a win when each engine's last
// score has given one side at least 800 centipawns (or a mate) for the last
// 8 plies, a draw after move 40 when each has scored the position within 10
// centipawns of equality for the last 12 plies.
//
// An engine is a program path, optionally followed by UCI options:
// "build/release/velkor:Threads=2,Hash=64". The openings file holds one line of
// coordinate moves per opening (the game lines that "velkor game2pgn" writes
// will do); each is cut to --plies plies (8 unless given). Without a file the
// games start from the start position.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine_process.h"
#include "engine/match_referee.h"
#include "engine/uci_session.h"

namespace {

struct Player {
  std::string binary;
  std::vector<std::string> options;  // "Name=Value"
  std::string label;
  EngineProcess process;
  long long clockMs = 0;
  int movesLeft = 0;
  // What its searches reached over the match: the depth of each move's last
  // finished iteration, and its nodes and time.
  long long searches = 0, depths = 0, nodes = 0, searchMs = 0;
};

// Adds the last finished iteration of a search to the player's totals.
void CountSearch(Player& player, const std::vector<std::string>& infos) {
  for (auto line = infos.rbegin(); line != infos.rend(); ++line) {
    const long long depth = uci::InfoValue(*line, "depth");
    if (depth < 0) continue;
    ++player.searches;
    player.depths += depth;
    player.nodes += std::max(0LL, uci::InfoValue(*line, "nodes"));
    player.searchMs += std::max(0LL, uci::InfoValue(*line, "time"));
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

bool ParseTimeControl(const std::string& text, TimeControl& control) {
  if (text.size() > 3 && text.compare(text.size() - 3, 3, "/mv") == 0) {
    control.moveMs = static_cast<long long>(std::atof(text.c_str()) * 1000);
    control.baseMs = control.moveMs * 1000;  // the referee's clock only catches a stalled engine
    control.moves = 0;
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

bool OpenPlayer(Player& player) {
  player.process = EngineProcess();
  if (!StartEngineProcess(player.process, "", player.binary.c_str())) return false;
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

// The result from White's point of view ("1-0", "0-1", "1/2-1/2") and why.
std::string PlayGame(Player* players[2], const std::vector<std::string>& opening, const TimeControl& control,
                     Adjudication adjudication, std::string& reason, int& plies) {
  referee::Game game;
  reference::FromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", game.position);
  game.seen = {referee::RepetitionKey(game.position)};
  std::string moves;
  for (Player* player : {players[0], players[1]}) {
    player->clockMs = control.baseMs;
    player->movesLeft = control.moves;
    Send(player->process, "ucinewgame");
  }
  plies = 0;
  for (const std::string& move : opening) {
    reference::Make(game.position, move);
    game.seen.push_back(referee::RepetitionKey(game.position));
    moves += " " + move;
    ++plies;
  }
  for (;;) {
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

int Usage() {
  std::fprintf(stderr,
               "usage: velkor_match [--games N] [--tc MOVES/SECONDS | SECONDS+INCREMENT | SECONDS/mv]\n"
               "                    [--openings FILE] [--plies N] [--no-adjudication]\n"
               "                    ENGINE1[:Option=Value,...] ENGINE2[:...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int games = 100;
  int plies = 8;
  TimeControl control{40, 10000, 0};
  std::string openingsFile;
  Adjudication adjudication;
  std::vector<std::string> engines;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--games" && i + 1 < argc) games = std::atoi(argv[++i]);
    else if (arg == "--plies" && i + 1 < argc) plies = std::atoi(argv[++i]);
    else if (arg == "--openings" && i + 1 < argc) openingsFile = argv[++i];
    else if (arg == "--no-adjudication") adjudication.on = false;
    else if (arg == "--tc" && i + 1 < argc) {
      if (!ParseTimeControl(argv[++i], control)) return Usage();
    } else if (arg.rfind("--", 0) == 0) return Usage();
    else engines.push_back(arg);
  }
  Player first, second;
  if (engines.size() != 2 || games < 1 || !ParsePlayer(engines[0], first) || !ParsePlayer(engines[1], second))
    return Usage();
  std::vector<std::vector<std::string>> openings;
  if (!openingsFile.empty()) openings = ReadOpenings(openingsFile, plies);
  if (openings.empty()) openings.push_back({});

  double points = 0;  // the first engine's
  double squares = 0;
  int wins = 0, losses = 0, draws = 0;
  for (int game = 0; game < games; ++game) {
    for (Player* player : {&first, &second}) {
      if (!OpenPlayer(*player)) {
        std::fprintf(stderr, "cannot start %s\n", player->label.c_str());
        return 1;
      }
    }
    const bool firstWhite = game % 2 == 0;
    Player* players[2] = {firstWhite ? &first : &second, firstWhite ? &second : &first};
    const std::vector<std::string>& opening = openings[(game / 2) % openings.size()];
    std::string reason;
    int length = 0;
    const std::string result = PlayGame(players, opening, control, adjudication, reason, length);
    const double whitePoints = result == "1-0" ? 1 : result == "0-1" ? 0 : 0.5;
    const double firstPoints = firstWhite ? whitePoints : 1 - whitePoints;
    points += firstPoints;
    squares += firstPoints * firstPoints;
    wins += firstPoints == 1;
    losses += firstPoints == 0;
    draws += firstPoints == 0.5;
    std::printf("game %3d  %s - %s  %s  (%s, %d plies)\n", game + 1, players[0]->label.c_str(),
                players[1]->label.c_str(), result.c_str(), reason.c_str(), length);
    std::fflush(stdout);
    for (Player* player : {&first, &second}) DiscardEngine(player->process);
  }
  const double n = games;
  const double mean = points / n;
  const double deviation = std::sqrt(std::max(0.0, squares / n - mean * mean) / n);
  std::printf("%s: %d wins, %d losses, %d draws: %.1f / %d = %.1f %%\n", first.label.c_str(), wins, losses, draws,
              points, games, 100 * mean);
  for (const Player* player : {&first, &second})
    if (player->searches > 0)
      std::printf("%s: %.2f plies deep on average, %.0f nodes a second\n", player->label.c_str(),
                  static_cast<double>(player->depths) / player->searches,
                  player->searchMs > 0 ? 1000.0 * player->nodes / player->searchMs : 0.0);
  std::printf("Elo difference %+.0f, 95 %% interval [%+.0f, %+.0f]\n", Elo(mean), Elo(mean - 1.96 * deviation),
              Elo(mean + 1.96 * deviation));
  return 0;
}
