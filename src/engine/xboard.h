// The xboard (CECP version 2) front end: its handshake and command loop over
// the engine core.
#pragma once

// Runs the session from its first word, already read ("xboard"), until
// "quit" or the end of input.
void XboardSession(const char* firstWord);
