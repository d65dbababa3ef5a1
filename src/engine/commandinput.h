// Reading the interface's command stream. Only the main thread reads standard
// input, and only through these functions: they keep their own buffer, so
// that the command loop can wait for a whole command line and for the engine
// thread at once (poll on the descriptor) without any stdio buffer hiding
// input from that wait.
#pragma once

#include <cstdint>

// Arguments of a command are read from its own line: a command read while the
// engine thinks must never wait for input that may not come.

// One blank-delimited word; a longer word is cut to what the buffer holds and
// its rest dropped. The blank after the word stays in the stream, as the rest
// of a "setboard" line starts with it. False at end of input.
bool ReadWord(char* buffer, int size);
// A decimal integer with optional sign, after blanks on the same line; on
// failure the offending character stays in the stream for the next word read.
bool ReadInteger(long long& value);
// The rest of the line, its leading blank and line end included; a longer
// line is cut and its rest dropped.
void ReadRestOfLine(char* buffer, int size);
// The next character without taking it; -1 at end of input.
int PeekChar();
// Takes one character; -1 at end of input.
int ReadChar();
// Seconds, whole or with a fraction ("2.5"), after blanks on the same line,
// in milliseconds (at most 10^9); 0 when no number is there or it is not positive.
std::uint32_t ReadSecondsAsMs();

// True once standard input has ended (and everything before it was read).
bool InputEnded();
// Forgets what was buffered and that the input ended, and drops the idle
// work: the reads start over on whatever standard input now is. A program
// that runs the command loop more than once (a test harness) calls it between
// runs, after putting a new stream on descriptor 0.
void ResetCommandInput();

// Work for the main thread's idle time: called, a short slice at a time,
// whenever the reads above would wait for input, until it reports false.
void SetIdleWork(bool (*slice)());

enum InputWait { InputWaiting, OtherDescriptorReady, InputWaitTimedOut };
// Waits at most ms milliseconds until a whole command line (or the end of
// input) is buffered, or otherDescriptor becomes readable. Blank lines are
// passed over, so that reading the next word then takes no wait.
InputWait WaitForCommandLine(std::uint32_t ms, int otherDescriptor);
