// Drives the real program in a UCI session, as a UCI interface does: the
// "uci" handshake, commands, and the answers to "go" read with timeouts.
#pragma once

#include <string>
#include <vector>

#include "harness/engine_process.h"
#include "harness/reference_chess.h"

namespace uci {

// Starts the engine in dir (a fresh directory when empty) and opens the
// session; the lines up to "uciok" go to identity.
inline bool Open(EngineProcess& engine, std::vector<std::string>* identity = nullptr, const std::string& dir = "") {
  if (!StartEngineProcess(engine, dir)) return false;
  Send(engine, "uci");
  return !WaitForLine(engine, {"uciok"}, 60000, identity).empty();
}

// Sends "isready" and waits for "readyok"; the lines passed over go to skipped.
inline bool Ready(EngineProcess& engine, std::vector<std::string>* skipped = nullptr, int timeoutMs = 30000) {
  Send(engine, "isready");
  return !WaitForLine(engine, {"readyok"}, timeoutMs, skipped).empty();
}

// The answer to a "go": the bestmove line, or "" on timeout; the info lines
// before it go to infos.
inline std::string AwaitBestMove(EngineProcess& engine, int timeoutMs, std::vector<std::string>* infos = nullptr) {
  return WaitForLine(engine, {"bestmove"}, timeoutMs, infos);
}

// "bestmove e2e4 ponder e7e5" → "e2e4"; the ponder move to ponder.
inline std::string BestMoveOf(const std::string& line, std::string* ponder = nullptr) {
  std::istringstream words(line);
  std::string keyword, move, ponderWord, reply;
  words >> keyword >> move >> ponderWord >> reply;
  if (ponder) *ponder = ponderWord == "ponder" ? reply : "";
  return move;
}

inline int CountLinesWith(const std::string& output, const std::string& prefix) {
  int count = 0;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) count += line.rfind(prefix, 0) == 0;
  return count;
}

// The value after a keyword of an info line ("depth", "nodes", ...); -1 when absent.
inline long long InfoValue(const std::string& line, const std::string& keyword) {
  std::istringstream words(line);
  for (std::string word; words >> word;) {
    if (word != keyword) continue;
    long long value = -1;
    if (keyword == "score") {
      std::string unit;
      words >> unit >> value;
    } else {
      words >> value;
    }
    return value;
  }
  return -1;
}

// The principal variation of an info line, as moves.
inline std::vector<std::string> InfoPv(const std::string& line) {
  std::vector<std::string> moves;
  size_t at = line.find(" pv ");
  if (at == std::string::npos) return moves;
  std::istringstream words(line.substr(at + 4));
  for (std::string move; words >> move;) moves.push_back(move);
  return moves;
}

// A legal principal variation of the position.
inline bool PvIsLegal(reference::Position position, const std::vector<std::string>& pv) {
  for (const std::string& move : pv) {
    if (!reference::IsLegal(position, move)) return false;
    reference::Make(position, move);
  }
  return true;
}

}  // namespace uci
