// An engine session on standard input and output: the first word names the
// protocol and hands the session to its front end.
#pragma once

// "uci" opens a UCI session, any other word an xboard session; either runs
// until "quit" or the end of input.
void CommandLoop();
