// The words of a command line, read alike by both programs: an option's
// value as "--name VALUE" or "--name=VALUE", "--" ending the options, and
// the short words that look like options but are none.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kst3x {

/// What TakeValue found at args[i].
enum class ValueTaken {
  NotThisOption,  // args[i] is another word
  Taken,          // `value` holds the value; `i` is at the last word used
  Missing,        // the option ends the line without its value
};

/// Reads "--name VALUE" or "--name=VALUE" at args[i] for `option` ("--name").
inline ValueTaken TakeValue(const std::vector<std::string>& args, std::size_t& i,
                            std::string_view option, std::string& value) {
  std::string_view arg = args[i];
  if (arg.size() > option.size() && arg.starts_with(option) && arg[option.size()] == '=') {
    value = std::string(arg.substr(option.size() + 1));
    return ValueTaken::Taken;
  }
  if (arg != option) return ValueTaken::NotThisOption;
  if (i + 1 == args.size()) return ValueTaken::Missing;
  value = args[++i];
  return ValueTaken::Taken;
}

/// Whether `arg` is `lead` ('-' or '/') followed by one or more ASCII
/// letters and nothing else: a word a sysop types as a short option.
inline bool IsLetterOption(std::string_view arg, char lead) {
  if (arg.size() < 2 || arg[0] != lead) return false;
  for (char c : arg.substr(1)) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

}  // namespace kst3x
