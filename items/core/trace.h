// The debug trace formatter: a small printf subset into one static buffer,
// with every line end turned into carriage return plus line feed.
#pragma once

#include <cstdarg>

// Formats into the static trace buffer and returns it, or the text "Null"
// (leaving the buffer as it was) when format is null. Directives: %x %X %d
// %u %c %s %%, with an optional 0 flag and a width. An expansion longer than
// the buffer is cut at 127 characters.
const char *FormatTrace(const char *format, ...);
const char *FormatTraceList(const char *format, va_list arguments);

// Formats a line and sends it to the debugger output channel; traces from
// several threads take turns with the buffer. FormatTrace's buffer is not
// guarded: it is for one thread.
void Trace(const char *format, ...);
