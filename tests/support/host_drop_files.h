// Drop files shaped as two hosts write them that the standard reader cannot
// take as they are: MaximusNG's 31 lines with the password digest's raw bytes
// on line 14, and icy_board's 51 lines without line 5.
#pragma once

#include <map>
#include <string>

namespace kst3x {

/// MaximusNG's Door.Sys: 31 lines ended by LF, line 5 "N", line 14 `digest`
/// as raw bytes (any byte; a digest cut by a zero byte is just shorter), the
/// caller of RemoteCaller() on lines 10, 11, 16, 28 and 29; `changes` by
/// number over the other lines.
std::string MaximusDropFile(const std::string& digest,
                            const std::map<int, std::string>& changes = {});

/// icy_board's DOOR.SYS: 51 lines ended by CR LF, numbered as the host
/// writes them (line 9 the name, 10 the town, 15 calls, 27 and 28 uploads
/// and downloads, 44 the last call in UTC, 45 "32768", 47 and 48 kilobytes,
/// 51 messages), `changes` by that numbering over them.
std::string IcyBoardDropFile(const std::map<int, std::string>& changes = {});

}  // namespace kst3x
