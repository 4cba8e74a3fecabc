// What the real consoles of every system share: lines and text go to
// standard output or standard error through the one Write each system gives,
// standard output is flushed before anything on standard error and before a
// wait, and only on a terminal does a tone ring the bell and a pause wait.
#pragma once

#include <string_view>

#include "platform/console.h"

namespace kst3x {

class StandardConsole : public Console, public Speaker, public Pauser {
 public:
  void PrintLine(std::string_view text) override;
  void PrintJoinedLine(std::string_view head, std::string_view tail) override;
  void Print(std::string_view text) override;
  void Flush() override;
  void PrintErrorLine(std::string_view text) override;
  /// Rings the terminal's bell, the stand-in for a speaker, and waits as long
  /// as the tone would sound.
  void Tone(int hertz, double ticks) override;
  void Pause(long steps) override;

 protected:
  /// The two streams a console writes to.
  enum class Stream { Out, Err };

  explicit StandardConsole(bool isTerminal) : isTerminal_(isTerminal) {}

  /// Writes `bytes` to `stream`; a failed write never stops the run.
  virtual void Write(Stream stream, std::string_view bytes) = 0;

  bool isTerminal_;  // whether standard output is a terminal
};

}  // namespace kst3x
