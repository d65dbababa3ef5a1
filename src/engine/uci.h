// The UCI front end: its handshake, options and command loop over the engine
// core.
#pragma once

// Runs from the "uci" that opened the session until "quit" or the end of input.
void UciSession();
