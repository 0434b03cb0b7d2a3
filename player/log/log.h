// The player's log helpers on Base's log (SYS_DbgLog): whole lines, pieces of a line, and the
// conversion of a short string (at most 255 characters) into a zero-terminated text.
#pragma once

#include <string_view>

#include "Base.h"

// The record of Base's entry points the log writes through (SYS_DbgLog) and takes its buffer
// from (SYS_MemGet, SYS_MemFree), read at each call: the Base binding hands over its record before
// it fills it. Until then, or with an empty entry, the log writes nothing.
void LogUseBase(const SYS_Api_t* base);

enum { kShortStringLength = 255 };

// `s` cut to a short string, as a zero-terminated text in one reused buffer of Base tracked
// memory ("PasStr"); valid until the next call. A new buffer is taken only when there is none yet
// or when `s` is longer than every earlier argument. Not reentrant. Empty text when Base gave no
// memory.
const char* ToCString(std::string_view s);
// Logs `s` and a line feed, held together in one short string: a 255-character `s` loses its
// line feed.
void LogLine(std::string_view s);
// Logs `s` without a line feed (one log line built from several pieces).
void LogText(std::string_view s);

// Ends the process because a show file cannot be loaded, the way a run-time error ends it: `text`
// in the log (after `tag`, such as "[kap] load: ") and on standard error, then the exit code
// `code` (the run-time error number, or 1 when memory ran out).
[[noreturn]] void EndWithLoadError(std::string_view tag, std::string_view text, int code);

// Releases the conversion buffer, just before Base stops, so that Base's leak report does not name
// it. A later ToCString takes a new one.
void ToCStringRelease();
// Called once Base has been stopped (exit slot kSlotBase): stopping Base released every tracked block,
// the conversion buffer among them, and ended the log. Later LogLine and LogText calls do
// nothing and ToCString no longer uses Base's memory.
void LogBaseReleased();
