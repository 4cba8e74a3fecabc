// The screen a caller sees when a host shows a display file, each host's
// display rules transcribed on their own (not through kst3x's viewer): which
// codes it obeys, how it ends a file, what it passes to the terminal. A test
// sets a twin shown by a host beside the "@XX@" bulletin as the viewer reads
// it and counts the cells that differ.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kst3x {

enum class Host { Synchronet, Mystic, Enigma, Wwiv, X84, GameSrv, Vision3, MaximusNG, IcyBoard };

inline constexpr Host kHosts[] = {Host::Synchronet, Host::Mystic,    Host::Enigma,
                                  Host::Wwiv,       Host::X84,       Host::GameSrv,
                                  Host::Vision3,    Host::MaximusNG, Host::IcyBoard};

std::string_view HostName(Host host);

/// A cell that shows no character of the file: where a host sent a control
/// byte to the terminal, expanded a code of its own (a macro, a user's
/// colour, an MCI code) or met an escape it does not know. No bulletin has one.
inline constexpr unsigned char kActed = 0;

struct Cell {
  unsigned char ch = ' ';
  std::uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

/// An 80-column terminal: text wraps at the edge, CR returns, LF goes down,
/// a form feed clears (as on a terminal without ANSI).
class Screen {
 public:
  static constexpr int kColumns = 80;

  void Put(unsigned char c);  // a byte of text; CR and LF move, other control bytes act
  void Act();                 // a kActed cell
  void Clear();               // clears and homes
  void MoveTo(int row, int column);
  void SetAttribute(std::uint8_t attribute) { attribute_ = attribute; }
  std::uint8_t attribute() const { return attribute_; }

  const std::vector<std::array<Cell, kColumns>>& rows() const { return rows_; }
  int clears() const { return clears_; }

 private:
  void Write(unsigned char c);
  std::vector<std::array<Cell, kColumns>> rows_;
  int row_ = 0;
  int column_ = 0;
  bool pendingWrap_ = false;
  std::uint8_t attribute_ = 0x07;
  int clears_ = 0;
};

/// `bytes` as `host` shows them, as a file of the kind the host picked it
/// for; `utf8` for a file shown to a UTF-8 terminal (ENiGMA's .UTF8ANS).
Screen ShowOnHost(Host host, std::string_view bytes, bool utf8 = false);

/// A "@XX@" bulletin as kst3x's viewer reads it.
Screen ShowAtCodeBulletin(std::string_view bytes);

/// The cells in which `a` and `b` differ, over the rows either has; with
/// `attributes` false only the characters count (a host that shows text
/// without colour).
std::size_t CellsDiffering(const Screen& a, const Screen& b, bool attributes = true);

}  // namespace kst3x
