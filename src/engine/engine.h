// The engine core, which both protocol front ends call: the engine's start
// and end, the game (its position and moves), the searches (started with
// limits, stopped, a ponder hit) and the options (search threads, the table,
// the book, pondering). It speaks no protocol itself: what the interface is to
// hear goes to the listener the front end installs, and every setup reports
// what went wrong for the front end to say.
//
// This header is the core's face: the front ends include it, and beside it
// the table of options (options.h), which sets the core's settings through
// this header. The core's parts have headers of their own, included here: the
// moves of the game (takeback.h, gamemoves.h), the searches of it
// (gamesearch.h), the clock of the engine's move (moveclock.h), the time kept
// back for the interface (moveoverhead.h) and pondering (ponder.h); the engine
// thread and the resources behind them are the parts' business only.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "book/positionsetup.h"
#include "engine/gamemoves.h"
#include "engine/gamesearch.h"
#include "engine/moveclock.h"
#include "engine/moveoverhead.h"
#include "engine/ponder.h"
#include "engine/takeback.h"
#include "search/searchcontrol.h"
#include "search/searchlimits.h"
#include "search/searchreport.h"
#include "search/timemanager.h"

inline constexpr const char* StartPosition = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// What the engine tells the interface, in the front end's protocol.
struct EngineListener {
  SearchReporter search;
  // The system could not give the table the size asked for: sizes as a
  // person reads them ("576 MB", "288 MB").
  void (*tableShortfall)(const char* wanted, const char* got);
  // What came of a file the interface named, in a sentence: a new
  // evaluation network loaded, or refused and why (problem); what the
  // tablebase folders held, and what was missing or damaged (problem).
  void (*fileNotice)(const char* text, bool problem);
};

// ---------------------------------------------------------------------------
// Start and end.

// The engine thread, the tables, one search thread and the default table;
// the listener speaks for the engine from now on.
void StartUpEngine(const EngineListener& listener);
// Stops any search and ends the engine thread and the helpers.
void ShutDownEngine();
// Lets the main thread's idle time make the table's pages resident.
void WarmUpWhileIdle();
// Before an interface's "are you ready?" is answered: the table's pages are
// made resident now, unless a search runs.
void GetReadyToSearch();

// ---------------------------------------------------------------------------
// Options. Cores and memory take effect at once while no search runs, and
// otherwise before the next search, never during one.

// Play from "Velkor.book" while the game is in it.
extern bool BookEnabled;
// Ponder on the opponent's time after the engine's own move.
extern std::uint8_t PonderEnabled;
// A root drawn on the board is searched for a move all the same.
void SearchDrawnPositions(bool searched);
// The number of search threads: at least 1 and at most MaxSearchThreads.
void RequestSearchThreads(long long count);
// The table alone may take this many megabytes.
void RequestTableMegabytes(long long megabytes);
// Everything the engine allocates; the table gets the rest.
void RequestMemoryMegabytes(long long megabytes);
// The table's size in megabytes, as it is or as requested for the next search.
int TableMegabytes();

// ---------------------------------------------------------------------------
// The game.

// A new game from the text: the Position, the search's memory cleared, the
// book at the starting position; no move before it can be taken back.
SetupProblem SetUpGame(const char* text);
// Gives the move to side; the moves before cannot be taken back across it.
// False when the position is then illegal (the side not to move in check);
// giving the move back to the other side makes it good again.
bool GiveMoveTo(int side);
// Stops the search, if any, and takes a pondered move back off the board.
void StopSearch();
