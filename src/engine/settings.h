// Front-end settings kept by the command loop (main thread only).
#pragma once

#include <cstdint>

extern std::uint8_t PonderEnabled;
extern std::uint32_t MovesPerControl;
extern std::uint32_t TimePerMove;
extern std::uint32_t IncrementMs;
extern std::uint8_t BookMovePlayed;
