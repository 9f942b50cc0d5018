#include "foundation/fixed_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace ledgora {
namespace {

// True when the exact value of v (finite, > 0) lies exactly halfway between
// two multiples of 10^-n. Writing v = m / 2^u with m odd, v * 10^n has the
// odd numerator m * 5^n over 2^(u - n): its fraction is one half exactly
// when u = n + 1.
bool IsHalfway(double v, int n) {
  int exponent = 0;
  const double fraction = std::frexp(v, &exponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  if (mantissa == 0) return false;
  const long u = -(static_cast<long>(exponent) - 53 + std::countr_zero(mantissa));
  return u == n + 1;
}

std::string ToFixed(double v, int n) {
  // 309 integer digits at most, the point, the decimals.
  std::string text(static_cast<std::size_t>(n) + 320, '\0');
  const auto r =
      std::to_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed, n);
  text.resize(static_cast<std::size_t>(r.ptr - text.data()));
  return text;
}

}  // namespace

std::string FixedAbsText(double value, int decimals) {
  const int n = decimals < 0 ? 0 : decimals;
  const double v = std::fabs(value);
  if (v == 0 || !IsHalfway(v, n)) return ToFixed(v, n);
  // to_chars rounds exactly but sends an exact tie to even: the tie is
  // written with its one extra digit (exact, a '5') and rounded up by hand.
  std::string s = ToFixed(v, n + 1);
  s.pop_back();              // the '5'
  if (n == 0) s.pop_back();  // the point
  std::ptrdiff_t i = static_cast<std::ptrdiff_t>(s.size()) - 1;
  for (; i >= 0; --i) {
    if (s[static_cast<std::size_t>(i)] == '.') continue;
    if (s[static_cast<std::size_t>(i)] != '9') {
      ++s[static_cast<std::size_t>(i)];
      break;
    }
    s[static_cast<std::size_t>(i)] = '0';
  }
  if (i < 0) s.insert(s.begin(), '1');
  return s;
}

std::string FixedText(double value, int decimals) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  std::string text = std::signbit(value) ? "-" : "";
  return text + FixedAbsText(value, decimals);
}

}  // namespace ledgora
