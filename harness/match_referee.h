// A referee for games between the real program and an opponent, driven as an
// interface drives them: it keeps both clocks, sends "time"/"otim" and the
// moves, checks every move with independent rules, ends the game when the
// rules say it is over, checks every result the engines claim, and flags a
// move that comes too late (a time forfeit) or not at all (a stall).
#pragma once

#include <random>
#include <string>
#include <vector>

#include "harness/engine_process.h"
#include "harness/reference_chess.h"

namespace referee {

struct Side {
  EngineProcess* engine = nullptr;  // nullptr: a random mover that answers at once
  long long clockMs = 0;
};

struct Control {
  std::string level;  // the "level" command, e.g. "level 0 0:01 1"
  long long baseMs;
  long long incrementMs;
  int maxPlies;  // adjudicated a draw after this many plies
};

struct Outcome {
  std::string result;   // "1-0", "0-1", "1/2-1/2"
  std::string reason;
  int plies = 0;
  std::string failure;  // empty when the game was sound
  long long lowestClockMs = 1LL << 40;
};

inline std::string RepetitionKey(const reference::Position& p) {
  std::string key(p.board, 64);
  key += p.whiteToMove ? 'w' : 'b';
  for (bool right : p.castling) key += right ? '1' : '0';
  return key;
}

inline bool NoMatingMaterial(const reference::Position& p) {
  int minors = 0;
  for (char piece : p.board) {
    const char upper = static_cast<char>(std::toupper(piece));
    if (upper == 'P' || upper == 'R' || upper == 'Q') return false;
    minors += upper == 'N' || upper == 'B';
  }
  return minors <= 1;
}

struct Game {
  reference::Position position;
  std::vector<std::string> seen;  // repetition keys of every position so far

  int Repetitions() const {
    int count = 0;
    for (const std::string& key : seen) count += key == seen.back();
    return count;
  }
  // "" while the game goes on; otherwise the result and why.
  std::string Over(std::string& reason) const {
    if (reference::LegalMoves(position).empty()) {
      if (reference::InCheck(position, position.whiteToMove)) {
        reason = "mate";
        return position.whiteToMove ? "0-1" : "1-0";
      }
      reason = "stalemate";
      return "1/2-1/2";
    }
    reason = Repetitions() >= 3 ? "repetition" : position.halfmoveClock >= 100 ? "fifty moves"
             : NoMatingMaterial(position) ? "material" : "";
    return reason.empty() ? "" : "1/2-1/2";
  }
  // A claim may be made on the position it names as over, whichever rule the
  // engine saw first.
  bool ClaimHolds(const std::string& claim) const {
    std::string reason;
    const std::string result = Over(reason);
    if (claim.rfind("1/2-1/2", 0) == 0)
      return result == "1/2-1/2" || Repetitions() >= 3 || position.halfmoveClock >= 100 ||
             NoMatingMaterial(position);
    return !result.empty() && claim.rfind(result, 0) == 0;
  }
};

inline bool IsResultLine(const std::string& line) {
  return line.rfind("1-0 {", 0) == 0 || line.rfind("0-1 {", 0) == 0 || line.rfind("1/2-1/2 {", 0) == 0;
}

class Match {
 public:
  Match(Side& white, Side& black, const Control& control, unsigned seed)
      : sides_{&black, &white}, control_(control), random_(seed) {}

  Outcome Play() {
    Outcome outcome;
    reference::FromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", game_.position);
    game_.seen = {RepetitionKey(game_.position)};
    for (Side* side : sides_) {
      side->clockMs = control_.baseMs;
      if (side->engine) {
        Send(*side->engine, "new");
        Send(*side->engine, control_.level);
      }
    }
    std::string pending;  // the last move, still to be given to the side to move
    while (outcome.failure.empty()) {
      std::string reason;
      outcome.result = game_.Over(reason);
      if (!outcome.result.empty()) {
        outcome.reason = reason;
        break;
      }
      if (outcome.plies >= control_.maxPlies) {
        outcome.result = "1/2-1/2";
        outcome.reason = "adjudicated";
        break;
      }
      const std::string move = NextMove(pending, outcome);
      if (move.empty()) break;
      if (!reference::IsLegal(game_.position, move)) {
        outcome.failure = "illegal move " + move + " in " + reference::ToFen(game_.position);
        break;
      }
      reference::Make(game_.position, move);
      game_.seen.push_back(RepetitionKey(game_.position));
      ++outcome.plies;
      pending = move;
    }
    Finish(outcome);
    return outcome;
  }

 private:
  Side& Mover() { return *sides_[game_.position.whiteToMove ? 1 : 0]; }
  Side& Waiter() { return *sides_[game_.position.whiteToMove ? 0 : 1]; }

  static std::string Centiseconds(long long ms) { return std::to_string(ms / 10); }

  // The mover's reply: the random mover's at once, an engine's through its
  // pipes with its clock running.
  std::string NextMove(const std::string& pending, Outcome& outcome) {
    Side& mover = Mover();
    if (!mover.engine) {
      const std::vector<std::string> legal = reference::LegalMoves(game_.position);
      return legal[random_() % legal.size()];
    }
    EngineProcess& engine = *mover.engine;
    Send(engine, "time " + Centiseconds(mover.clockMs));
    Send(engine, "otim " + Centiseconds(Waiter().clockMs));
    const long long sent = NowMs();
    Send(engine, pending.empty() ? std::string("go") : pending);
    const long long left = mover.clockMs + 10000 - (NowMs() - sent);
    const std::string line = WaitForLine(engine, {"move ", "1-0 {", "0-1 {", "1/2-1/2 {", "Illegal"},
                                         static_cast<int>(left > 0 ? left : 1));
    if (line.empty()) {
      outcome.failure = "stall: no move within the clock and 10 s more";
      return "";
    }
    if (IsResultLine(line)) {
      if (!game_.ClaimHolds(line)) outcome.failure = "false claim " + line;
      else outcome.failure = "claim before the rules end the game: " + line;
      return "";
    }
    if (line.rfind("Illegal", 0) == 0) {
      outcome.failure = line;
      return "";
    }
    mover.clockMs -= NowMs() - sent;
    if (mover.clockMs < outcome.lowestClockMs) outcome.lowestClockMs = mover.clockMs;
    if (mover.clockMs < 0) {
      outcome.failure = "time forfeit on " + line;
      return "";
    }
    mover.clockMs += control_.incrementMs;
    return line.substr(5);
  }

  // Every engine hears the result; a claim it printed after its last move is
  // checked against the final position.
  void Finish(Outcome& outcome) {
    for (Side* side : sides_) {
      if (!side->engine) continue;
      EngineProcess& engine = *side->engine;
      Send(engine, "result " + (outcome.result.empty() ? std::string("*") : outcome.result) + " {" +
                       outcome.reason + "}");
      const std::string tag = "referee-" + std::to_string(++pings_);
      Send(engine, "ping " + tag);
      std::vector<std::string> passed;
      if (WaitForLine(engine, {"pong " + tag}, 30000, &passed).empty() && outcome.failure.empty())
        outcome.failure = "no pong after the game";
      for (const std::string& line : passed)
        if (IsResultLine(line) && !game_.ClaimHolds(line) && outcome.failure.empty())
          outcome.failure = "false claim " + line;
    }
  }

  Side* sides_[2];
  Control control_;
  Game game_;
  std::mt19937 random_;
  int pings_ = 0;
};

}  // namespace referee
