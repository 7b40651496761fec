/*
 * Converts names, GUIDs and byte strings to and from text. The two UTF directions meet at the code
 * point: one side joins surrogate pairs and appends UTF-8, the other decodes UTF-8 and appends one
 * or two UTF-16 units. GUID text and plain hex share the digit tables, and parse_guid strips the
 * dashes and leaves the digits to parse_hex. The UTF-16 reader throws on bad input, while the GUID
 * and hex parsers return none.
 */
#include "sim/state/state_text.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace sim {
namespace {

constexpr std::string_view kDigits = "0123456789ABCDEF";

// The ranges are half-open: high surrogates run from D800 to DBFF and low ones from DC00 to DFFF,
// 1024 values each, so each carries 10 bits.
constexpr char16_t kHighSurrogateFirst = 0xD800;
constexpr char16_t kLowSurrogateFirst = 0xDC00;
constexpr char16_t kSurrogateEnd = 0xE000;
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr int kSurrogateBits = 10;
constexpr char32_t kSurrogateMask = (1u << kSurrogateBits) - 1;

// The dashes of a GUID's text and the byte each group of two digits lands
// in: the first three fields are little-endian, the last eight bytes are
// written in order.
constexpr std::size_t kGuidTextLength = 36;
// Positions in the finished text, counting the dashes before them.
constexpr std::array<std::size_t, 4> kGuidDashes{8, 13, 18, 23};
constexpr std::array<std::size_t, 16> kGuidByteOfDigitPair{3, 2, 1,  0,  5,  4,  7,  6,
                                                           8, 9, 10, 11, 12, 13, 14, 15};

bool is_high_surrogate(char16_t unit) { return unit >= kHighSurrogateFirst && unit < kLowSurrogateFirst; }
bool is_low_surrogate(char16_t unit) { return unit >= kLowSurrogateFirst && unit < kSurrogateEnd; }

// The lead byte's top bits tell the length, and each later byte carries six bits under 0x80.
// U+20AC takes the three-byte branch: E2, 82, AC.
void append_utf8(std::string &text, char32_t code_point) {
  auto byte = [](char32_t bits) { return static_cast<char>(bits); };
  if (code_point < 0x80) {
    text += byte(code_point);
  } else if (code_point < 0x800) {
    text += byte(0xC0 | code_point >> 6);
    text += byte(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    text += byte(0xE0 | code_point >> 12);
    text += byte(0x80 | (code_point >> 6 & 0x3F));
    text += byte(0x80 | (code_point & 0x3F));
  } else {
    text += byte(0xF0 | code_point >> 18);
    text += byte(0x80 | (code_point >> 12 & 0x3F));
    text += byte(0x80 | (code_point >> 6 & 0x3F));
    text += byte(0x80 | (code_point & 0x3F));
  }
}

// Inverse of the joining in utf8_text. For U+1F600 the offset is F600; its upper bits, 3D, give
// D83D and its lower ten, 200, give DE00.
void append_utf16(std::u16string &text, char32_t code_point) {
  if (code_point < kFirstSupplementary) {
    text += static_cast<char16_t>(code_point);
    return;
  }
  const char32_t offset = code_point - kFirstSupplementary;
  text += static_cast<char16_t>(kHighSurrogateFirst + (offset >> kSurrogateBits));
  text += static_cast<char16_t>(kLowSurrogateFirst + (offset & kSurrogateMask));
}

std::optional<std::uint8_t> digit_value(char digit) {
  if (digit >= '0' && digit <= '9') return static_cast<std::uint8_t>(digit - '0');
  if (digit >= 'A' && digit <= 'F') return static_cast<std::uint8_t>(digit - 'A' + 10);
  if (digit >= 'a' && digit <= 'f') return static_cast<std::uint8_t>(digit - 'a' + 10);
  return std::nullopt;
}

}  // namespace

std::string utf8_text(std::u16string_view text) {
  std::string utf8;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // A pair is consumed whole further down, so a low surrogate met here has no high one before
    // it.
    if (is_low_surrogate(unit)) throw std::invalid_argument("a low surrogate without its high surrogate");
    if (!is_high_surrogate(unit)) {
      append_utf8(utf8, unit);
      continue;
    }
    // The end of the text is tested first, so text[i + 1] is read only when it exists.
    if (i + 1 == text.size() || !is_low_surrogate(text[i + 1]))
      throw std::invalid_argument("a high surrogate without its low surrogate");
    const char32_t high = unit - kHighSurrogateFirst;
    // The increment consumes the low unit. D83D DE00 gives high 3D and low 200, which join to F600
    // and, with 10000 added, to U+1F600.
    const char32_t low = text[++i] - kLowSurrogateFirst;
    append_utf8(utf8, kFirstSupplementary + (high << kSurrogateBits | low));
  }
  return utf8;
}

std::u16string utf16_text(std::string_view text) {
  std::u16string utf16;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The length comes from the lead byte alone; this relies on well-formed input, where a
    // continuation byte is never met as a lead.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (length > text.size() - i) throw std::invalid_argument("UTF-8 text that ends inside a character");
    // Indexed by length, the masks strip the length marker from the lead byte; entry 0 is unused.
    // For E2 82 AC the lead leaves 2, and two shifts by six bits give 20AC.
    constexpr std::array<unsigned char, 5> kLeadBits{0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t code_point = lead & kLeadBits[length];
    for (std::size_t k = 1; k < length; ++k)
      code_point = code_point << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    append_utf16(utf16, code_point);
    i += length;
  }
  return utf16;
}

std::string guid_text(const Guid &guid) {
  std::string text;
  for (std::size_t pair = 0; pair < kGuidByteOfDigitPair.size(); ++pair) {
    // The text's current size is the position of the next character, so a dash goes in exactly
    // when that reaches 8, 13, 18 or 23.
    if (std::find(kGuidDashes.begin(), kGuidDashes.end(), text.size()) != kGuidDashes.end()) text += '-';
    // The first pair printed is byte 3: bytes 43 D6 87 EC come out as "EC87D643".
    const std::uint8_t byte = guid.bytes[kGuidByteOfDigitPair[pair]];
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

std::optional<Guid> parse_guid(std::string_view text) {
  if (text.size() != kGuidTextLength) return std::nullopt;
  std::string digits;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash_place = std::find(kGuidDashes.begin(), kGuidDashes.end(), i) != kGuidDashes.end();
    // Refuses both a missing dash and one in the wrong place. What passes has 36 - 4 = 32 digits,
    // hence exactly the 16 bytes the loop below indexes.
    if (dash_place != (text[i] == '-')) return std::nullopt;
    if (!dash_place) digits += text[i];
  }
  std::optional<std::vector<std::uint8_t>> bytes = parse_hex(digits);
  if (!bytes) return std::nullopt;
  Guid guid;
  for (std::size_t pair = 0; pair < kGuidByteOfDigitPair.size(); ++pair)
    guid.bytes[kGuidByteOfDigitPair[pair]] = (*bytes)[pair];
  return guid;
}

std::string hex_text(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(2 * bytes.size());
  for (std::uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

// Empty text is valid and gives an empty vector, which differs from none.
std::optional<std::vector<std::uint8_t>> parse_hex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    std::optional<std::uint8_t> high = digit_value(text[i]);
    std::optional<std::uint8_t> low = digit_value(text[i + 1]);
    if (!high || !low) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(*high << 4 | *low));
  }
  return bytes;
}

}  // namespace sim
