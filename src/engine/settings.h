// Front-end settings kept by the command loop (main thread only), and the
// clock rules that turn the interface's clock into a time for the next move.
#pragma once

#include <cstdint>

extern std::uint8_t PonderEnabled;
extern std::uint32_t MovesPerControl;
extern std::uint32_t TimePerMove;
extern std::uint32_t IncrementMs;
extern std::uint8_t BookMovePlayed;

// "time": the engine's clock in centiseconds (a clock already run out counts as 0).
void SetTimeFromClock(std::int32_t centiseconds);
// "level": moves per time control (0: a whole game, counted as 40) and the
// increment per move.
void SetLevel(std::int32_t movesPerControl, std::uint32_t incrementMs);
// "test": one move in effect without a time limit.
void SetTestClock();
// The first move out of the book gets triple time, at most a tenth of the clock.
void ExtendTimeOutOfBook();

// "st": every move gets this many milliseconds, whatever the clock says (0:
// the clock rules hold). Cleared by "level".
extern std::uint32_t FixedMoveTimeMs;
// "sd": the deepest iteration a search may start (0: no limit). Cleared by
// "sd 0" and by a new game.
extern std::uint32_t SearchDepthLimit;

// The most one move may take, extra time included: the engine's clock from the
// last "time" less a margin for the move to reach the interface. No limit
// while no clock is known ("level" and "test" forget it).
std::uint32_t MoveBudgetMs();
// The part of a move's budget not yet spent after elapsedMs.
std::uint32_t TimeLeftOfBudgetMs(std::uint32_t budgetMs, std::uint32_t elapsedMs);
// The time of the next move: the fixed time of "st", else the clock's share,
// never more than the move's budget.
std::uint32_t MoveTimeMs();
// The move time on which a search resolving a fail low may get extra time; a
// fixed time per move gets none.
std::uint32_t FailLowTimeMs();
// The depth to give StartEngine for a search of the game.
std::uint8_t SearchDepthForMove();
