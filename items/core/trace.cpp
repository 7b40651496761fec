#include "items/core/trace.h"

#include <atomic>
#include <cstdint>

#include "contract/os_services.h"
#include "items/core/spin_guard.h"

namespace {

constexpr std::uint32_t kTraceBufferSize = 128;
constexpr std::uint32_t kTraceCapacity = kTraceBufferSize - 1;  // one byte stays for the NUL
constexpr std::uint32_t kLineEndLength = 2;                     // carriage return, line feed
constexpr char kNullFormatText[] = "Null";
constexpr char kNullStringText[] = "(null)";
constexpr char kDigits[] = "0123456789ABCDEF";
constexpr std::uint32_t kHexBase = 16;
constexpr std::uint32_t kDecimalBase = 10;

char g_traceBuffer[kTraceBufferSize];
std::uint32_t g_traceLength;
// Held by a trace from formatting its line to handing it to the debugger.
std::atomic_flag g_traceGuard = ATOMIC_FLAG_INIT;

struct Directive {
  bool zeroPad;
  std::uint32_t width;
};

// Drops characters once 127 are stored, which keeps g_traceLength at 127 or less and the closing
// NUL inside the 128 bytes.
void Append(char character) {
  if (g_traceLength < kTraceCapacity) {
    g_traceBuffer[g_traceLength++] = character;
  }
}

// A line end is the pair or nothing: a cut line never ends in a lone carriage return.
void AppendLineEnd() {
  if (g_traceLength + kLineEndLength <= kTraceCapacity) {
    Append('\r');
    Append('\n');
  }
}

void AppendText(const char *text) {
  for (; *text != '\0'; ++text) {
    Append(*text);
  }
}

// Most significant digit first: the divisor starts at the place value of the
// leading digit (it never exceeds the value, so it cannot overflow).
void AppendDigits(std::uint32_t value, std::uint32_t base) {
  std::uint32_t divisor = 1;
  while (value / divisor >= base) {
    divisor *= base;
  }
  for (; divisor > 0; divisor /= base) {
    Append(kDigits[(value / divisor) % base]);
  }
}

std::uint32_t DigitCount(std::uint32_t value, std::uint32_t base) {
  // Starts at 1 because AppendDigits prints one digit for the value 0.
  std::uint32_t count = 1;
  for (; value >= base; value /= base) {
    ++count;
  }
  return count;
}

void AppendNumber(std::uint32_t magnitude, std::uint32_t base, const Directive &directive) {
  const std::uint32_t digits = DigitCount(magnitude, base);
  if (directive.width > digits) {
    std::uint32_t fill = directive.width - digits;
    // The buffer cannot take more than this, so the cap only bounds the loop for a very large
    // width. For %08X and 0x1A0 the fill is 8 - 3 = 5 zeros.
    if (fill > kTraceCapacity) {
      fill = kTraceCapacity;
    }
    while (fill-- > 0) {
      Append(directive.zeroPad ? '0' : ' ');
    }
  }
  AppendDigits(magnitude, base);
}

void AppendSigned(std::int32_t value, const Directive &directive) {
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) {
    // The sign comes before the padding and does not count towards the width, so -5 under %03d
    // gives "-005". Negating in unsigned arithmetic also handles the lowest value, whose magnitude
    // 2147483648 does not fit an int32_t.
    Append('-');
    magnitude = 0u - magnitude;
  }
  AppendNumber(magnitude, kDecimalBase, directive);
}

// A width is written with the digits 1 to 9; a 0 after them is the conversion.
bool IsWidthDigit(char character) { return character >= '1' && character <= '9'; }

}  // namespace

const char *FormatTraceList(const char *format, va_list arguments) {
  if (format == nullptr) {
    return kNullFormatText;
  }
  g_traceLength = 0;
  for (const char *cursor = format; *cursor != '\0'; ++cursor) {
    const char character = *cursor;
    if (character == '\n') {
      AppendLineEnd();
      continue;
    }
    // AppendLineEnd supplies its own carriage return, so "\r\n" and "\n" in a format give the same
    // output.
    if (character == '\r') {
      continue;
    }
    if (character != '%') {
      Append(character);
      continue;
    }
    Directive directive{false, 0};
    char conversion = *++cursor;
    for (; conversion == '0'; conversion = *++cursor) {
      directive.zeroPad = true;
    }
    for (; IsWidthDigit(conversion); conversion = *++cursor) {
      directive.width = directive.width * kDecimalBase + static_cast<std::uint32_t>(conversion - '0');
    }
    switch (conversion) {
      // A format that ends inside a directive must return here, since the loop's own increment
      // would step past the terminating NUL.
      case '\0':
        g_traceBuffer[g_traceLength] = '\0';
        return g_traceBuffer;
      case '%':
        Append('%');
        break;
      case 'x':
      case 'X':
        AppendNumber(va_arg(arguments, std::uint32_t), kHexBase, directive);
        break;
      case 'd':
        AppendSigned(va_arg(arguments, std::int32_t), directive);
        break;
      case 'u':
        AppendNumber(va_arg(arguments, std::uint32_t), kDecimalBase, directive);
        break;
      case 'c':
        Append(static_cast<char>(va_arg(arguments, int)));
        break;
      case 's': {
        const char *text = va_arg(arguments, const char *);
        AppendText(text != nullptr ? text : kNullStringText);
        break;
      }
      default:
        break;  // an unknown conversion prints nothing and takes no argument
    }
  }
  g_traceBuffer[g_traceLength] = '\0';
  return g_traceBuffer;
}

const char *FormatTrace(const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const char *line = FormatTraceList(format, arguments);
  va_end(arguments);
  return line;
}

void Trace(const char *format, ...) {
  SpinGuard guard(g_traceGuard);
  va_list arguments;
  va_start(arguments, format);
  OutputDebugStringA(FormatTraceList(format, arguments));
  va_end(arguments);
}
