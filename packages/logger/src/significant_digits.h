#pragma once

#include <QString>

namespace ovra::logger {

// value with exactly `digits` significant digits, trailing zeros kept (5 -> "5.000" for 4).
// Ties round away from zero. Plain notation for exponents -6..digits-1, otherwise
// "1.235e+4" style. value must be finite; digits 1..17.
QString toSignificantDigits(double value, int digits);

} // namespace ovra::logger
