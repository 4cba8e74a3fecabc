// Consoles that hold back what another one would print: --quiet keeps only
// standard error, and the forecast before a real run prints nothing at all.
#pragma once

#include <string_view>

#include "platform/console.h"

namespace kst3x {

/// Drops standard output; lines for standard error go to `errors`, or are
/// dropped too when it is null. Tones and pauses are skipped: they only
/// accompany text on the screen.
class QuietConsole : public Console, public Speaker, public Pauser {
 public:
  explicit QuietConsole(Console* errors) : errors_(errors) {}
  void PrintLine(std::string_view) override {}
  void PrintJoinedLine(std::string_view, std::string_view) override {}
  void Print(std::string_view) override {}
  void ClearScreen() override {}
  void Flush() override {
    if (errors_ != nullptr) errors_->Flush();
  }
  void PrintErrorLine(std::string_view text) override {
    if (errors_ != nullptr) errors_->PrintErrorLine(text);
  }
  void Tone(int, double) override {}
  void Pause(long) override {}

 private:
  Console* errors_;
};

}  // namespace kst3x
