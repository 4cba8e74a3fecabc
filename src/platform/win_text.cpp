/*
 * Converts text between CP437, UTF-8 and UTF-16 and shapes paths for the Windows API. Both CP437
 * directions share one table of the upper 128 characters, so bytes turned to UTF-16 come back
 * unchanged. Going back, one form gives up at the first character without a byte and the other
 * puts "?" in its place. Paths are tidied as bytes first, then widened, and lengthened last,
 * because the "\\?\" form needs its separators already settled.
 */
#include "platform/win_text.h"

#include <array>

#include "platform/win_windows.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace kst3x {

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// The character of each byte from 0x80 up, from the one code page 437 table.
const std::array<wchar_t, 128>& HighCharacters() {
  // Built on the first call and only read afterwards; the language makes that first initialization
  // happen once even with several threads.
  static const std::array<wchar_t, 128> table = [] {
    std::array<wchar_t, 128> t{};
    for (int b = 0; b < 128; ++b) {
      t[static_cast<std::size_t>(b)] =
          static_cast<wchar_t>(Cp437CodePoint(static_cast<unsigned char>(0x80 + b)));
    }
    return t;
  }();
  return table;
}

// The CP437 byte of `c`, or nullopt.
std::optional<char> ByteOf(wchar_t c) {
  // Control codes pass through as themselves; the search below starts at 0x80, so a glyph such as
  // U+263A finds no byte.
  if (c < 0x80) return static_cast<char>(c);
  const std::array<wchar_t, 128>& high = HighCharacters();
  for (std::size_t b = 0; b < high.size(); ++b) {
    if (high[b] == c) return static_cast<char>(0x80 + b);
  }
  return std::nullopt;
}

void AppendUtf16(std::wstring& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<wchar_t>(c);
  } else {
    // U+1F600 leaves 0xF600 here: the top ten bits, 0x3D, give 0xD83D and the low ten, 0x200, give
    // 0xDE00.
    c -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (c >> 10));
    out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
  }
}

}  // namespace

std::wstring Cp437ToWide(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  for (char b : bytes) {
    // Where char is signed, 0x82 would be negative, pass the test below 0x80 and never reach the
    // table.
    auto u = static_cast<unsigned char>(b);
    out += u < 0x80 ? static_cast<wchar_t>(u) : HighCharacters()[u - 0x80];
  }
  return out;
}

std::optional<std::string> WideToCp437(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    std::optional<char> b = ByteOf(c);
    if (!b) return std::nullopt;
    out += *b;
  }
  return out;
}

std::string WideToCp437Shown(std::wstring_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::optional<char> b = ByteOf(text[i]);
    out += b ? *b : '?';
    // A character beyond the first plane is one "?", not two.
    if (!b && text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size()) ++i;
  }
  return out;
}

std::optional<std::vector<std::string>> Cp437Arguments(int argc, wchar_t** argv,
                                                       std::string_view program, Console& console) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::optional<std::string> arg = WideToCp437(argv[i]);
    if (!arg) {
      console.PrintErrorLine(std::string(program) + ": " + kArgumentNotCp437 + ": " +
                             WideToCp437Shown(argv[i]));
      return std::nullopt;
    }
    args.push_back(*arg);
  }
  return args;
}

std::wstring Utf8ToWide(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    Utf8Decoded d = DecodeUtf8(bytes, i);
    if (d.step != Utf8Step::Character) {
      out += L'\xFFFD';
      // Only one byte is skipped, so a valid character right after a broken sequence is still
      // found.
      ++i;
      continue;
    }
    AppendUtf16(out, d.character);
    i += d.length;
  }
  return out;
}

std::wstring WindowsPath(std::string_view path) {
  if (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
      (path[2] == '.' || path[2] == '?') && IsSeparator(path[3])) {
    return Cp437ToWide(path);
  }
  std::string prefix;
  std::string_view rest = path;
  if (rest.size() >= 2 && rest[1] == ':') {
    // "C:name" gains no separator after the colon and so stays relative to the drive's current
    // folder.
    prefix = rest.substr(0, 2);
    rest.remove_prefix(2);
  }
  std::size_t leading = 0;
  while (leading < rest.size() && IsSeparator(rest[leading])) ++leading;
  std::string joined;
  std::size_t names = 0;
  for (std::size_t i = leading; i < rest.size();) {
    std::size_t end = i;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    if (!joined.empty()) joined += '\\';
    joined.append(rest.substr(i, end - i));
    ++names;
    while (end < rest.size() && IsSeparator(rest[end])) ++end;
    i = end;
  }
  // Only a server and a share after two separators make a network path.
  if (prefix.empty() && leading >= 2 && names >= 2) {
    prefix = "\\\\";
  } else if (leading > 0) {
    prefix += '\\';
  }
  // With no names, as in "\", the prefix already ends in the separator; the test also keeps back()
  // off an empty rest.
  if (names > 0 && IsSeparator(rest.back())) joined += '\\';
  return LongPathForm(Cp437ToWide(prefix + joined));
}

std::wstring LongPathForm(const std::wstring& path) {
  // Room for the longest temporary's name after a file's ("kstcalls.txt.4294967295-100.kst3x-new").
  constexpr std::size_t kTemporaryRoom = 32;
  // With MAX_PATH at 260, paths of up to 227 characters stay as they are.
  if (path.size() + kTemporaryRoom < MAX_PATH || path.rfind(L"\\\\?\\", 0) == 0 ||
      path.rfind(L"\\\\.\\", 0) == 0) {
    return path;
  }
  // "\\?\" takes the path as it stands: no "." or ".." is applied and no
  // relative path is completed, so the system's full form comes first.
  DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  // On success the length leaves out the terminating null that size counted, so length >= size
  // means the full path outgrew the buffer between the two calls.
  if (length == 0 || length >= size) return path;
  full.resize(length);
  if (full.rfind(L"\\\\.\\", 0) == 0 || full.rfind(L"\\\\?\\", 0) == 0) return full;  // a device
  // "\\srv\share\a" becomes "\\?\UNC\srv\share\a".
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace kst3x
