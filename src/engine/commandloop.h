// The xboard protocol front end.
#pragma once

#include <cstdint>

bool InitEngine();
void CommandLoop();

enum ThinkingEnd {
  ThinkingGoesOn,       // (internal) the word changed nothing for the search
  ThinkingTimeUp,       // the move's time is over, or the search ended by itself
  MoveNowAsked,         // "?": play the best move found so far
  ThinkingInterrupted,  // a word that stops the search came: no move is played
};
// While the engine thinks on its own move: reads and handles the interface's
// words for at most ms milliseconds, until the search ends, or until a word
// ends the think. A word that stops the search is run once it has been stopped.
ThinkingEnd ListenWhileThinking(std::uint32_t ms);
