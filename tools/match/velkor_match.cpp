// A match between two UCI engines (or two settings of one), refereed here:
// both clocks, every move checked by independent rules, the game ended by
// the rules (mate, stalemate, repetition, fifty moves, bare material) or by a
// flag. Each opening is played twice, with the colours swapped; the engines'
// own books are off. Prints every game, then the score of the first engine
// with its Elo difference and the 95 % error margin, from the games and from
// the pairs of games.
//
//   velkor_match [--games N] [--tc MOVES/SECONDS | SECONDS+INCREMENT | SECONDS/mv]
//                [--openings FILE] [--plies N] [--no-adjudication] [--concurrency N] [--ponder]
//                [--chess960] [--sprt ELO0 ELO1 [--alpha A] [--beta B]] [--record FILE] ENGINE1 ENGINE2
//   velkor_match [--plies N] [--chess960] --check-openings FILE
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
// --ponder lets both engines think on the opponent's time as a GUI has them
// do: after "bestmove X ponder Y" the engine is given the position after X
// and Y and "go ponder" with the clocks. If the opponent then plays Y it
// hears "ponderhit" and its clock runs from there; otherwise it hears "stop",
// must answer with a bestmove within 5 seconds (or it has stalled, and lost),
// and then searches the real position with a plain "go". A pondering engine
// that gives a bestmove before either word, or a ponder move that is not
// legal, loses as well. A game with pondering keeps both engines busy: count
// two cores a game for --concurrency.
//
// --chess960 plays Fischer random chess: both engines hear "setoption name
// UCI_Chess960 value true" first of all their options, castling is written
// as the king taking its own rook (e1h1), both in the engines' moves and in
// the openings file, and the set-up positions' castling rights may name the
// rooks' files (Shredder-FEN, "HFhf") or, X-FEN's way, KQkq for the
// outermost rooks. The games are refereed by Chess960 rules, and
// --check-openings reads its file by them too, wherever the flag stands.
//
// A lost game names its fault: "lost on time", "stalled", "stalled after
// stop", "played the illegal move", "crashed"; an engine that does not end
// cleanly on "quit" after its game has that added to the game's reason.
//
// An engine is a program path, optionally followed by UCI options:
// "build/release/velkor:Threads=2,Hash=64". The openings file holds one line of
// coordinate moves per opening (the game lines that "velkor game2pgn" writes
// will do); each is cut to --plies plies (8 unless given), and shorter lines
// are passed over. A line "fen FEN", optionally followed by "moves m1 m2 ...",
// starts its games from that position instead, with all its moves: the
// engines get "position fen FEN moves ...", and such a game's --record line
// starts with "fen FEN moves". Every position is checked when the file is
// read (a legal position, the game not over, legal moves), and a bad line
// stops the match before it starts; --check-openings FILE only reads and
// checks the file. Lines starting with "#" or "[" are comments. Without a
// file the games start from the start position.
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
  std::string ponderMove;  // the reply its last bestmove expected, still to ponder on
  std::string ponderedOn;  // the reply it is pondering on; "" when it is not pondering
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

// Where a game starts: a position ("" for the start position) and the moves
// played from it before the engines take over.
struct Opening {
  std::string fen;
  std::vector<std::string> moves;
};

const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The reference board reads the four fields of the engine's log lines; a
// game's FEN also gives the halfmove clock, which the fifty-move rule counts on.
bool SetUp(const std::string& fen, bool chess960, reference::Position& position) {
  if (!reference::FromFen(fen, position, chess960)) return false;
  std::istringstream fields(fen);
  std::string skipped;
  for (int field = 0; field < 4; ++field) fields >> skipped;
  int halfmoves = 0;
  position.halfmoveClock = fields >> halfmoves ? halfmoves : 0;
  return true;
}

// Whether a right to castle has its king and rook at home: the king on e1 or
// e8 and the rook in its corner, or in Chess960 the king on its back rank
// and the rook on the right's square, on the right's side of the king.
bool AtHome(const reference::Position& position, int right) {
  const bool white = right < 2;
  const char king = white ? 'K' : 'k';
  const int rook = position.castlingRook[right];
  if (position.board[rook] != (white ? 'R' : 'r')) return false;
  if (!position.chess960) return position.board[white ? 4 : 60] == king;
  const int kingFile = reference::BackRankKingFile(position, white);
  return kingFile >= 0 && (reference::FileOf(rook) > kingFile) == (right % 2 == 0);
}

// Why a set-up position cannot start a game; "" when it can. Rights to
// castle need the king and the rook at home, an en-passant square the pawn
// that has just stepped over it.
std::string PositionFault(const reference::Position& position) {
  int whiteKings = 0, blackKings = 0;
  for (int square = 0; square < 64; ++square) {
    const char piece = position.board[square];
    whiteKings += piece == 'K';
    blackKings += piece == 'k';
    const int rank = reference::RankOf(square);
    if ((piece == 'P' || piece == 'p') && (rank == 0 || rank == 7)) return "a pawn on the first or last rank";
  }
  if (whiteKings != 1 || blackKings != 1) return "not one king a side";
  if (reference::InCheck(position, !position.whiteToMove)) return "the side not to move is in check";
  for (int right = 0; right < 4; ++right)
    if (position.castling[right] && !AtHome(position, right))
      return "a right to castle without the king and rook at home";
  if (position.epSquare >= 0) {
    const int pawnSquare = position.epSquare + (position.whiteToMove ? -8 : 8);
    if (reference::RankOf(position.epSquare) != (position.whiteToMove ? 5 : 2) ||
        position.board[pawnSquare] != (position.whiteToMove ? 'p' : 'P'))
      return "an en-passant square no pawn has passed";
  }
  return "";
}

// Whether a FEN's castling field is standard chess's: KQkq or "-".
bool StandardCastlingField(const std::string& fen) {
  std::istringstream fields(fen);
  std::string castling;
  for (int field = 0; field < 3; ++field) fields >> castling;
  return castling.find_first_not_of("KQkq-") == std::string::npos;
}

// One line of an openings file: a line of moves cut to plies, or "fen FEN"
// with the moves after " moves". False with why when the line is an opening
// that cannot be played; an opening comes back empty-handed (no moves, no
// FEN) for a line that is not one (a comment, a line too short).
bool ParseOpening(const std::string& line, int plies, bool chess960, Opening& opening, std::string& why) {
  opening = Opening{};
  std::istringstream words(line);
  std::string word;
  if (!(words >> word) || word[0] == '#' || word[0] == '[') return true;
  const bool setUp = word == "fen";
  if (setUp) {
    for (int field = 0; field < 6 && words >> word && word != "moves"; ++field)
      opening.fen += (field ? " " : "") + word;
    if (word != "moves" && words >> word && word != "moves") {
      why = "\"" + word + "\" after the FEN, where \"moves\" or nothing belongs";
      return false;
    }
  }
  reference::Position position;
  if (!SetUp(setUp ? opening.fen : StartFen, chess960, position)) {
    why = "not a FEN";
    return false;
  }
  if (!chess960 && !StandardCastlingField(opening.fen)) {
    why = "castling rights by the rooks' files, which only --chess960 reads";
    return false;
  }
  if (!(why = PositionFault(position)).empty()) return false;
  referee::Game game;
  game.position = position;
  game.seen = {referee::RepetitionKey(position)};
  bool first = !setUp;  // a line of moves has read its first move already
  for (; first || words >> word; first = false) {
    if (!setUp && static_cast<int>(opening.moves.size()) == plies) break;
    if (!setUp && (word.size() < 4 || word[0] < 'a' || word[0] > 'h')) break;
    if (!reference::IsLegal(game.position, word)) {
      why = "the illegal move " + word;
      return false;
    }
    reference::Make(game.position, word);
    game.seen.push_back(referee::RepetitionKey(game.position));
    opening.moves.push_back(word);
  }
  if (!setUp && static_cast<int>(opening.moves.size()) < plies) {
    opening = Opening{};  // too short to be one of these openings
    return true;
  }
  std::string reason;
  if (!game.Over(reason).empty()) {
    why = "a game already over (" + reason + ")";
    return false;
  }
  return true;
}

// The openings of the file, in its order; false, having said which line is
// bad and why, when one cannot be played or the file cannot be read.
bool ReadOpenings(const std::string& file, int plies, bool chess960, std::vector<Opening>& openings) {
  std::ifstream in(file);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", file.c_str());
    return false;
  }
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    Opening opening;
    std::string why;
    if (!ParseOpening(line, plies, chess960, opening, why)) {
      std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), number, why.c_str());
      return false;
    }
    if (!opening.fen.empty() || !opening.moves.empty()) openings.push_back(opening);
  }
  return true;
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

bool OpenPlayer(Player& player, bool ponder, bool chess960) {
  player.process = EngineProcess();
  player.ponderMove.clear();
  player.ponderedOn.clear();
  if (!StartEngine(player.process, player.binary)) return false;
  Send(player.process, "uci");
  if (WaitForLine(player.process, {"uciok"}, 30000).empty()) return false;
  if (chess960) Send(player.process, "setoption name UCI_Chess960 value true");
  for (const std::string& option : player.options) {
    const std::size_t equals = option.find('=');
    Send(player.process, "setoption name " + option.substr(0, equals) + " value " + option.substr(equals + 1));
  }
  Send(player.process, "setoption name OwnBook value false");
  if (ponder) Send(player.process, "setoption name Ponder value true");
  return uci::Ready(player.process);
}

// The "go" of the mover's search; "go ponder" for a search on the
// opponent's time, with the clocks as they stand.
std::string GoLine(const Player& mover, const Player& other, bool moverWhite, const TimeControl& control,
                   bool ponder = false) {
  const Player& white = moverWhite ? mover : other;
  const Player& black = moverWhite ? other : mover;
  const std::string go = ponder ? "go ponder" : "go";
  if (control.moveMs > 0) return go + " movetime " + std::to_string(control.moveMs);
  const std::string increment = std::to_string(control.incrementMs);
  std::string line = go + " wtime " + std::to_string(white.clockMs) + " btime " + std::to_string(black.clockMs) +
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

std::string PositionCommand(const std::string& fen, const std::string& moves) {
  return (fen.empty() ? std::string("position startpos") : "position fen " + fen) +
         (moves.empty() ? std::string() : " moves" + moves);
}

// A game's --record line: its moves (after its FEN when it has one), its
// result, the scores.
std::string RecordLine(const std::string& fen, const std::string& moves, const std::string& result,
                       const std::string& scores) {
  const std::string played = moves.empty() ? "" : moves.substr(1) + " ";
  return (fen.empty() ? "" : "fen " + fen + " moves ") + played + result + scores;
}

// How long an engine may take to answer "stop" with its bestmove: far more
// than any engine needs, so that only one that has stopped listening misses it.
constexpr int StopAnswerMs = 5000;

// A bestmove already printed by an engine that was pondering, which may
// answer only once it hears "ponderhit" or "stop".
bool AnsweredEarly(EngineProcess& engine) {
  while (ReadMore(engine, 0)) {
  }
  return ("\n" + engine.pending).find("\nbestmove") != std::string::npos;
}

// Why an engine gave no bestmove: its output closed, or it went silent.
std::string Silence(const Player& player, const char* stalled) {
  return player.label + (player.process.fromEngine < 0 ? " crashed" : stalled);
}

// One game, refereed: both clocks, every move checked by the reference
// rules, the engines pondering when asked to, as a GUI has them.
class GameReferee {
 public:
  GameReferee(Player* players[2], const Opening& opening, const TimeControl& control, Adjudication adjudication,
              bool ponder, bool chess960)
      : players_{players[0], players[1]}, fen_(opening.fen), opening_(opening.moves), control_(control),
        adjudication_(adjudication), ponder_(ponder), chess960_(chess960) {}

  // The result from White's point of view ("1-0", "0-1", "1/2-1/2") and
  // why; "" when the match was stopped first. An engine still pondering at
  // the end is stopped, and loses if it does not answer.
  std::string Play(const std::atomic<bool>& stop, std::string& reason) {
    std::string result = PlayMoves(stop, reason);
    for (int side = 0; side < 2; ++side) {
      Player& player = *players_[side];
      if (player.ponderedOn.empty()) continue;
      player.ponderedOn.clear();
      Send(player.process, "stop");
      if (!uci::AwaitBestMove(player.process, StopAnswerMs).empty() || result.empty()) continue;
      reason = Silence(player, " stalled after stop") + " (after " + result + ", " + reason + ")";
      result = side == 0 ? "0-1" : "1-0";
    }
    return result;
  }

  int plies = 0;
  std::string moves;   // each after a space, the opening's included
  std::string scores;  // the mover's score of each move, each after a space

 private:
  std::string PlayMoves(const std::atomic<bool>& stop, std::string& reason) {
    SetUp(fen_.empty() ? StartFen : fen_, chess960_, game_.position);
    game_.seen = {referee::RepetitionKey(game_.position)};
    for (Player* player : players_) {
      StartClock(*player, control_);
      Send(player->process, "ucinewgame");
    }
    for (const std::string& move : opening_) MakeMove(move, " ?");
    for (;;) {
      if (stop) return "";
      const std::string result = game_.Over(reason);
      if (!result.empty()) return result;
      if (plies >= 400) {
        reason = "adjudicated after 400 plies";
        return "1/2-1/2";
      }
      const bool whiteMoves = game_.position.whiteToMove;
      Player& mover = *players_[whiteMoves ? 0 : 1];
      Player& waiter = *players_[whiteMoves ? 1 : 0];
      const char* moverLoses = whiteMoves ? "0-1" : "1-0";
      if (!StartPondering(waiter, !whiteMoves, reason)) return whiteMoves ? "1-0" : "0-1";
      std::vector<std::string> infos;
      std::string answer;
      if (!Search(mover, whiteMoves, answer, infos, reason)) return moverLoses;
      const std::string move = uci::BestMoveOf(answer, &mover.ponderMove);
      if (!reference::IsLegal(game_.position, move)) {
        reason = mover.label + " played the illegal move " + move;
        return moverLoses;
      }
      mover.clockMs += control_.incrementMs;
      if (control_.moves > 0 && --mover.movesLeft == 0) {
        mover.clockMs += control_.baseMs;
        mover.movesLeft = control_.moves;
      }
      int score = 0;
      MakeMove(move, WhiteScore(infos, whiteMoves, score) ? " " + std::to_string(score) : std::string(" ?"));
      CountSearch(mover, infos);
      const std::string adjudged = Adjudicate(adjudication_, infos, whiteMoves, plies, reason);
      if (!adjudged.empty()) return adjudged;
    }
  }

  void MakeMove(const std::string& move, const std::string& score) {
    lastMove_ = move;
    reference::Make(game_.position, move);
    game_.seen.push_back(referee::RepetitionKey(game_.position));
    moves += " " + move;
    scores += score;
    ++plies;
  }

  // Sets the player who has just moved thinking on the reply it expects,
  // unless that reply ends the game; false, with why, when the reply it
  // named is not a legal move.
  bool StartPondering(Player& player, bool white, std::string& reason) {
    const std::string reply = player.ponderMove;
    player.ponderMove.clear();
    if (!ponder_ || reply.empty()) return true;
    if (!reference::IsLegal(game_.position, reply)) {
      reason = player.label + " gave the illegal ponder move " + reply;
      return false;
    }
    referee::Game after = game_;
    reference::Make(after.position, reply);
    after.seen.push_back(referee::RepetitionKey(after.position));
    std::string ending;
    if (!after.Over(ending).empty()) return true;
    Send(player.process, PositionCommand(fen_, moves + " " + reply));
    Send(player.process, GoLine(player, *players_[white ? 1 : 0], white, control_, true));
    player.ponderedOn = reply;
    return true;
  }

  // The mover's bestmove line and the info lines before it, its clock
  // running from the moment the opponent's move reaches it: its "go", its
  // "ponderhit" when it pondered on that move, the "stop" of its pondering
  // when it pondered on another. False, with why, when it loses meanwhile.
  bool Search(Player& mover, bool white, std::string& answer, std::vector<std::string>& infos,
              std::string& reason) {
    const std::string go = GoLine(mover, *players_[white ? 1 : 0], white, control_);
    long long started = NowMs();
    if (mover.ponderedOn.empty()) {
      Send(mover.process, PositionCommand(fen_, moves));
      started = NowMs();
      Send(mover.process, go);
    } else {
      const bool hit = mover.ponderedOn == lastMove_;
      mover.ponderedOn.clear();
      if (AnsweredEarly(mover.process)) {
        reason = mover.label + " gave a bestmove while pondering";
        return false;
      }
      started = NowMs();
      if (hit) {
        Send(mover.process, "ponderhit");
      } else {
        Send(mover.process, "stop");
        if (uci::AwaitBestMove(mover.process, StopAnswerMs).empty()) {
          reason = Silence(mover, " stalled after stop");
          return false;
        }
        Send(mover.process, PositionCommand(fen_, moves));
        Send(mover.process, go);
      }
    }
    const long long left = mover.clockMs + 10000 - (NowMs() - started);
    answer = uci::AwaitBestMove(mover.process, static_cast<int>(std::max(1LL, left)), &infos);
    mover.clockMs -= NowMs() - started;
    if (answer.empty()) {
      reason = Silence(mover, " stalled");
      return false;
    }
    if (mover.clockMs < 0) {
      reason = mover.label + " lost on time";
      return false;
    }
    return true;
  }

  Player* players_[2];
  std::string fen_;
  std::vector<std::string> opening_;
  TimeControl control_;
  Adjudication adjudication_;
  bool ponder_;
  bool chess960_;
  referee::Game game_;
  std::string lastMove_;
};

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
  TimeControl pondering;
  ParseTimeControl("40/2", pondering);
  Player mover, waiter;
  StartClock(mover, pondering);
  StartClock(waiter, pondering);
  mover.clockMs = 1500;
  mover.movesLeft = 39;
  const std::string ponderGo = GoLine(mover, waiter, false, pondering, true);
  bool ok = ponderGo == "go ponder wtime 2000 btime 1500 winc 0 binc 0 movestogo 39";
  if (!ok) std::printf("pondering go: \"%s\"\n", ponderGo.c_str());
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

// Each kind of openings line, and each reason a set-up position cannot
// start a game.
bool OpeningsSelfTest() {
  struct Case {
    const char* line;
    int plies;
    const char* fen;    // expected; nullptr when the line must be refused
    const char* moves;  // expected, or why it is refused
    bool chess960 = false;
  };
  const char* const ending = "8/8/8/2k5/8/8/3P4/3K4 w - - 0 1";
  const Case cases[] = {
      {"e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6", 8, "", "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6"},
      {"e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 1-0 12 ?", 4, "", "e2e4 e7e5 g1f3 b8c6"},
      {"e2e4 e7e5", 8, "", ""},  // too short: passed over
      {"# KP v K", 8, "", ""},
      {"[Event \"x\"]", 8, "", ""},
      {"fen 8/8/8/2k5/8/8/3P4/3K4 w - - 0 1", 8, ending, ""},
      {"fen 8/8/8/2k5/8/8/3P4/3K4 w - - 0 1 moves d1e2 c5d4", 8, ending, "d1e2 c5d4"},
      {"fen 8/8/8/2k5/8/8/3P4/3K4 w - - moves d2d4", 8, "8/8/8/2k5/8/8/3P4/3K4 w - -", "d2d4"},
      {"fen 8/8/8/2k5/8/8/3P4/3K4 w - - 0 1 moves d1d3", 8, nullptr, "the illegal move d1d3"},
      {"fen 8/8/8/2k5/8/8/3P4/3K4 w - - 0 1 d1e2", 8, nullptr,
       "\"d1e2\" after the FEN, where \"moves\" or nothing belongs"},
      {"fen 8/8/8/2k9/8/8/3P4/3K4 w - - 0 1", 8, nullptr, "not a FEN"},
      {"fen 8/8/8/8/8/8/3P4/3K4 w - - 0 1", 8, nullptr, "not one king a side"},
      {"fen 8/8/8/8/8/2k5/3P4/3K4 w - - 0 1", 8, nullptr, "the side not to move is in check"},
      {"fen 3k4/8/8/8/8/8/8/3K3P w - - 0 1", 8, nullptr, "a pawn on the first or last rank"},
      {"fen 4k3/8/8/8/8/8/8/4K3 w K - 0 1", 8, nullptr, "a right to castle without the king and rook at home"},
      {"fen 4k3/8/8/8/4P3/8/8/4K3 w - e3 0 1", 8, nullptr, "an en-passant square no pawn has passed"},
      {"fen 4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", 8, "4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", ""},
      {"fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", 8, nullptr, "a game already over (mate)"},
      {"fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1", 8, nullptr, "a game already over (material)"},
      // Chess960: castling as the king taking its rook, rights by the rooks' files.
      {"fen bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1", 8,
       "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1", "", true},
      {"fen r5kr/pppppppp/8/8/8/8/PPPPPPPP/R5KR w HAha - 0 1 moves g1h1 g8a8", 8,
       "r5kr/pppppppp/8/8/8/8/PPPPPPPP/R5KR w HAha - 0 1", "g1h1 g8a8", true},
      {"fen r5kr/pppppppp/8/8/8/8/PPPPPPPP/R5KR w KQkq - 0 1 moves g1h1 g8a8 f1e1", 8,
       "r5kr/pppppppp/8/8/8/8/PPPPPPPP/R5KR w KQkq - 0 1", "g1h1 g8a8 f1e1", true},
      {"fen r5kr/pppppppp/8/8/8/8/PPPPPPPP/R5KR w HAha - 0 1 moves g1f1 g8a8 f1g1 h7h6 g1h1", 8, nullptr,
       "the illegal move g1h1", true},
      {"fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves g1f3 g8f6 e2e4 e7e5 f1c4 f8c5 e1g1",
       8, nullptr, "the illegal move e1g1", true},
      {"fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves g1f3 g8f6 e2e4 e7e5 f1c4 f8c5 e1h1",
       8, nullptr, "the illegal move e1h1"},
      {"fen 4k3/8/8/8/8/4K3/8/7R w H - 0 1", 8, nullptr, "a right to castle without the king and rook at home",
       true},
      {"fen 4k3/8/8/8/8/8/8/4K1R1 w H - 0 1", 8, nullptr, "a right to castle without the king and rook at home",
       true},
      {"fen bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1", 8, nullptr,
       "castling rights by the rooks' files, which only --chess960 reads"},
  };
  bool ok = true;
  for (const Case& c : cases) {
    Opening opening;
    std::string why;
    const bool valid = ParseOpening(c.line, c.plies, c.chess960, opening, why);
    std::string moves;
    for (const std::string& move : opening.moves) moves += (moves.empty() ? "" : " ") + move;
    const bool right = c.fen ? valid && opening.fen == c.fen && moves == c.moves : !valid && why == c.moves;
    if (!right)
      std::printf("openings line \"%s\": %s \"%s\" moves \"%s\"\n", c.line, valid ? "read, FEN" : "refused:",
                  valid ? opening.fen.c_str() : why.c_str(), moves.c_str());
    ok &= right;
  }
  reference::Position position;
  ok &= SetUp("8/8/8/2k5/8/8/3P4/3K4 w - - 37 80", false, position) && position.halfmoveClock == 37;
  ok &= PositionCommand(ending, " d1e2") == std::string("position fen ") + ending + " moves d1e2";
  ok &= PositionCommand("", "") == "position startpos";
  ok &= RecordLine(ending, " d1e2", "1-0", " ? 30") == std::string("fen ") + ending + " moves d1e2 1-0 ? 30";
  ok &= RecordLine("", " e2e4", "0-1", " 20") == "e2e4 0-1 20";
  if (!ok) std::printf("openings: FAILED\n");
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
  ok &= OpeningsSelfTest();
  std::printf("%s\n", ok ? "selftest passed" : "selftest FAILED");
  return ok ? 0 : 1;
}

struct Settings {
  int games = 100;
  std::string timeControl = "40/10";  // as given, for the verdict line
  TimeControl control{40, 10000, 0};
  std::vector<Opening> openings;
  Adjudication adjudication;
  bool ponder = false;
  bool chess960 = false;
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
    const Opening& opening = settings_.openings[pair % settings_.openings.size()];
    for (int game = 2 * pair; game < std::min(2 * pair + 2, settings_.games); ++game) {
      const bool firstWhite = game % 2 == 0;
      Player* players[2] = {firstWhite ? &first : &second, firstWhite ? &second : &first};
      GameReferee referee(players, opening, settings_.control, settings_.adjudication, settings_.ponder,
                          settings_.chess960);
      std::string reason;
      const bool opened = Open(first) && Open(second);
      const std::string outcome = opened ? referee.Play(stop_, reason) : "";
      for (Player* player : {&first, &second}) {
        const int status = DiscardEngine(player->process);
        if (!outcome.empty() && status != 0) reason += "; " + player->label + QuitFault(status);
      }
      if (outcome.empty()) return false;
      const double whitePoints = outcome == "1-0" ? 1 : outcome == "0-1" ? 0 : 0.5;
      result.firstPoints.push_back(firstWhite ? whitePoints : 1 - whitePoints);
      ReportGame(Text("game %3d  %s - %s  %s  (%s, %d plies)", game + 1, players[0]->label.c_str(),
                      players[1]->label.c_str(), outcome.c_str(), reason.c_str(), referee.plies),
                 RecordLine(opening.fen, referee.moves, outcome, referee.scores));
    }
    result.searched[0] = first.searched;
    result.searched[1] = second.searched;
    return true;
  }

  // What an engine's exit after "quit" says of it, unless it exited cleanly.
  static std::string QuitFault(int status) {
    if (status == -1) return " did not quit within 20 s";
    if (status == -2) return " was ended by a signal";
    return " exited with status " + std::to_string(status);
  }

  bool Open(Player& player) {
    if (OpenPlayer(player, settings_.ponder, settings_.chess960)) return true;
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

int CheckOpenings(const std::string& file, int plies, bool chess960) {
  std::vector<Opening> openings;
  if (!ReadOpenings(file, plies, chess960, openings)) return 1;
  int setUp = 0;
  for (const Opening& opening : openings) setUp += !opening.fen.empty();
  std::printf("%s: %zu openings, %d of them set-up positions, all playable\n", file.c_str(), openings.size(), setUp);
  return openings.empty() ? 1 : 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: velkor_match [--games N] [--tc MOVES/SECONDS | SECONDS+INCREMENT | SECONDS/mv]\n"
               "                    [--openings FILE] [--plies N] [--no-adjudication] [--concurrency N] [--ponder]\n"
               "                    [--chess960] [--sprt ELO0 ELO1 [--alpha A] [--beta B]] [--record FILE]\n"
               "                    ENGINE1[:Option=Value,...] ENGINE2[:...]\n"
               "       velkor_match [--plies N] [--chess960] --check-openings FILE\n"
               "       velkor_match --selftest\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  int games = 0;  // 0: not given
  int plies = 8;
  std::string openingsFile;
  std::string checkedFile;  // --check-openings, read once every flag is known
  std::vector<std::string> engines;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--games" && i + 1 < argc) {
      games = std::atoi(argv[++i]);
      if (games < 1) return Usage();
    } else if (arg == "--plies" && i + 1 < argc) plies = std::atoi(argv[++i]);
    else if (arg == "--openings" && i + 1 < argc) openingsFile = argv[++i];
    else if (arg == "--no-adjudication") settings.adjudication.on = false;
    else if (arg == "--ponder") settings.ponder = true;
    else if (arg == "--chess960") settings.chess960 = true;
    else if (arg == "--check-openings" && i + 1 < argc) checkedFile = argv[++i];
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
  if (!checkedFile.empty()) return CheckOpenings(checkedFile, plies, settings.chess960);
  settings.games = games > 0 ? games : settings.sprt.on ? 20000 : 100;
  Player first, second;
  if (engines.size() != 2 || (settings.sprt.on && !settings.sprt.Valid()) || !ParsePlayer(engines[0], first) ||
      !ParsePlayer(engines[1], second))
    return Usage();
  if (!openingsFile.empty() && !ReadOpenings(openingsFile, plies, settings.chess960, settings.openings)) return 1;
  if (settings.openings.empty()) settings.openings.push_back({});

  Match match(settings, first, second);
  if (!match.Run()) return 1;
  PrintScore(match.Result(), first, second);
  if (settings.sprt.on) PrintVerdict(match.Result(), settings);
  return 0;
}
