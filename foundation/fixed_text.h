// The fixed-point text of a double, as every writer of amounts forms it.
//
// The exact binary value of the double is rounded half away from zero to
// the given number of decimals, as the C library of the original platform
// does with "%1.2lf" (or "%1.<n>lf"): 0.125 gives "0.13", 0.625 gives
// "0.63", and 2.675 (2.67499999... in binary) gives "2.67". The standard
// conversions of this platform (printf, to_chars) send exact ties to the
// even digit instead, so no amount is written with them directly.
//
// Standard library only: the currency library compiles this file into its
// own image, as it does with KDate.
#pragma once

#include <string>

namespace ledgora {

// The absolute value with `decimals` decimals (a negative count is taken
// as 0), a point before the decimals and none when there are none: "0.13",
// "1235". The value must be finite.
std::string FixedAbsText(double value, int decimals);

// The same with a "-" first when the sign bit is set (-0.0 and -0.001 give
// "-0.00", as the C conversion writes them); "nan", "inf" and "-inf" for
// the values that are not numbers.
std::string FixedText(double value, int decimals);

}  // namespace ledgora
