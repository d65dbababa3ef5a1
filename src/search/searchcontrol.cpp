/*
 * Holds the shared search state, which begins as Waiting with no stop raised.
 */
#include "search/searchcontrol.h"

std::atomic<int> EngineState{Waiting};
std::atomic<std::uint8_t> StopFlag{0};
std::atomic<int>* SearchFailState = nullptr;
SearchProgress Progress;
