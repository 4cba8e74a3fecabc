/*
 * Translates between CP437 bytes and Unicode through two constant glyph tables. For display, each
 * byte becomes the glyph drawn for it, control bytes included; for text, bytes below 0x80 pass
 * unchanged and the upper half goes through its table. The way back searches the upper table
 * alone, so it undoes the text form but not the display form: byte 0x01 shown as U+263A comes back
 * as "?".
 */
#include "text/cp437.h"

namespace kst3x {

namespace {

// The glyphs of bytes 0x00 to 0x1F; NUL is drawn blank.
constexpr char32_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};

// The glyphs of bytes 0x80 to 0xFF.
constexpr char32_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

}  // namespace

char32_t Cp437CodePoint(unsigned char byte) {
  if (byte < 0x20) return kLow[byte];
  if (byte == 0x7F) return 0x2302;  // the house
  if (byte >= 0x80) return kHigh[byte - 0x80];
  // 0x20 to 0x7E are plain ASCII, where byte and code point are the same number.
  return byte;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: U+2588 gives 0xE2, 0x96, 0x88.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  // Every glyph in the tables lies below U+10000, so a byte grows to at most three and the string
  // need not reallocate.
  out.reserve(bytes.size() * 3);
  for (char b : bytes) AppendUtf8(out, Cp437CodePoint(static_cast<unsigned char>(b)));
  return out;
}

std::string Cp437TextToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3);
  for (char b : bytes) {
    auto byte = static_cast<unsigned char>(b);
    if (byte < 0x80) {
      out += b;
    } else {
      AppendUtf8(out, kHigh[byte - 0x80]);
    }
  }
  return out;
}

int Cp437ByteOf(char32_t c) {
  // Control codes and 0x7F return as themselves; U+2302, the glyph drawn for byte 0x7F, yields -1.
  if (c < 0x80) return static_cast<int>(c);
  for (int i = 0; i < 128; ++i) {
    if (kHigh[i] == c) return 0x80 + i;
  }
  return -1;
}

namespace {

// The length of the UTF-8 sequence that `lead` begins, 0 when it begins none.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::string Utf8ToCp437(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = SequenceLength(lead);
    // The shift leaves the lead's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4. With
    // length 0 the value goes unused, since formed is false.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    // Testing the length before the loop reads ahead makes a sequence cut off by the end malformed
    // and keeps reads inside text.
    bool formed = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; formed && k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      formed = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    if (!formed) {
      // Only one byte is consumed, so the next is tried as a lead itself: 0xE2 0x41 gives "?A".
      out += '?';
      ++i;
      continue;
    }
    int byte = Cp437ByteOf(c);
    out += byte < 0 ? '?' : static_cast<char>(byte);
    i += length;
  }
  return out;
}

}  // namespace kst3x
