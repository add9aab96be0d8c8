#include "window/numbers.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tavo {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Length of the decimal number at `s`: sign, digits, point, digits, exponent. 0 when none.
std::size_t numberLength(const char* s) {
  std::size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  std::size_t digits = 0;
  while (std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  if (s[i] == '.') {
    ++i;
    while (std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (s[i] == 'e' || s[i] == 'E') {
    std::size_t j = i + 1;
    if (s[j] == '+' || s[j] == '-') ++j;
    if (std::isdigit(static_cast<unsigned char>(s[j]))) {
      while (std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
      i = j;
    }
  }
  return i;
}

double parse(const char* s, std::size_t length) {
  const std::string part(s, length);
  const double v = std::strtod(part.c_str(), nullptr);
  // A number too large for a double is held at the largest one, keeping its sign.
  if (std::isinf(v)) return std::copysign(std::numeric_limits<double>::max(), v);
  return v;
}
}  // namespace

double leadingNumber(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size() && isBlank(text[start])) ++start;
  const char* s = text.c_str() + start;
  return parse(s, numberLength(s));
}

std::optional<double> strictNumber(const std::string& text) {
  std::size_t start = 0, end = text.size();
  while (start < end && isBlank(text[start])) ++start;
  while (end > start && isBlank(text[end - 1])) --end;
  const char* s = text.c_str() + start;
  const std::size_t length = numberLength(s);
  if (length == 0 || length != end - start) return std::nullopt;
  const double v = std::strtod(std::string(s, length).c_str(), nullptr);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

double roundHalfEven(double value) { return std::nearbyint(value); }

std::int16_t toInt16Nearest(double value) {
  const double r = roundHalfEven(value);
  if (r >= std::numeric_limits<std::int16_t>::max())
    return std::numeric_limits<std::int16_t>::max();
  if (r <= std::numeric_limits<std::int16_t>::min())
    return std::numeric_limits<std::int16_t>::min();
  return static_cast<std::int16_t>(r);
}

}  // namespace tavo
