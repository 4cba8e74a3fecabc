// Caller text made inert before it is shown. Names and towns come from
// callers, and the hosts that show the bulletins and their twins filter
// nothing: each host obeys its own code forms in any display file, and a
// control byte acts on the reader's terminal. A bulletin may be shown by any
// host, so one rule takes out every form any of them obeys.
#pragma once

#include <string>
#include <string_view>

namespace kst3x {

/// `text`, a caller's text as a bulletin row shows it (right after a code
/// that, in the "@XX@" form, ends in "@", and before a space), with every
/// byte that opens a host code, or completes one the "@" before it opens,
/// turned to "?":
/// - a control byte (below 32, and 127): ESC sequences, Ctrl-A and heart codes;
/// - a "|" with two bytes after it, neither a space: pipe and MCI codes;
/// - a "%" with two ASCII capitals after it: ENiGMA's codes;
/// - every "{": GameSrv's "{...}" tokens;
/// - in each run of bytes without a space, every "@" but the last, and in the
///   first run every "@": "@NAME@" codes, also with the code's "@" before;
/// - an "@" before "X" and two hex digits (either case), and such an "X" that
///   begins the text: PCBoard's colour codes.
/// One byte for one: the result is as long as `text`.
std::string MakeInert(std::string_view text);

}  // namespace kst3x
