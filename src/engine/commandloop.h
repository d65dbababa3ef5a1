// The xboard protocol front end.
#pragma once

#include <cstdint>

// The xboard handshake, once the first word has been read.
bool InitEngine();
// Reads the first word: "uci" opens a UCI session, any other word the xboard
// session; either runs until "quit" or the end of input.
void CommandLoop();

// What both sessions do once they have greeted the interface: the engine
// thread and the tables; and what they do at the end: the search stopped and
// the engine thread ended.
void StartUpEngine();
void ShutDownEngine();
// Lets the main thread's idle time make the table's pages resident.
void WarmUpWhileIdle();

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
