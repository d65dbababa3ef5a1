// The log file "Velkor.log": every command read, the control flow of both
// threads, every game move's key. Each call writes one whole line and flushes.
#pragma once

#include <cstdarg>

void LogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Output on stdout: the formatted text in one write (the caller gives the line
// end), so lines of the two threads never mix.
void PrintLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A piece of a log line, for writers that build a line from several parts (the
// PGN reader echoes its input token by token); flush when the part ends a line.
void LogText(const char* text, bool flush = false);
