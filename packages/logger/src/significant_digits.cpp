/*
 * Formats a double to a fixed number of significant digits. It prints the magnitude in %e form
 * with far more decimals than a double holds, rounds that decimal digit string by hand, then lays
 * the digits out in plain or exponent notation, adding the sign back at the end.
 */
#include "significant_digits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace ovra::logger {

QString toSignificantDigits(double value, int digits)
{
    if (!std::isfinite(value))
        throw std::invalid_argument("not a finite number");
    if (digits < 1 || digits > 17)
        throw std::invalid_argument("significant digits out of range");
    if (value == 0.0)
        return digits == 1 ? QStringLiteral("0") : QStringLiteral("0.") + QString(digits - 1, u'0');

    // printf's %e is exact in glibc; 40 decimals reach far past a double's precision, so the
    // digit after the kept ones decides the rounding on its own (a 5 there is at least half).
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.40e", std::fabs(value));
    const std::string text(buffer);
    const std::size_t ePos = text.find('e');
    // Drops the decimal point from the digits: 12.3456 prints as "1.23456…e+01", giving the
    // mantissa "123456…" and the exponent 1.
    std::string mantissa = text.substr(0, 1) + text.substr(2, ePos - 2);
    int exponent = std::atoi(text.c_str() + ePos + 1);

    std::string kept = mantissa.substr(0, digits);
    // Rounds half up on the magnitude: with 4 digits, "1234" followed by 5 becomes "1235". Nines
    // carry leftwards, so "9999" followed by 7 becomes "0000" before the next step.
    if (mantissa[digits] >= '5') {
        int i = digits - 1;
        while (i >= 0 && kept[i] == '9')
            kept[i--] = '0';
        if (i >= 0) {
            ++kept[i];
        } else {
            // Every kept digit was a nine: the digits become "1000" and the value moves up one
            // power of ten.
            kept.insert(kept.begin(), '1');
            kept.pop_back();
            ++exponent;
        }
    }

    std::string result = value < 0 ? "-" : "";
    // 12345 at 4 digits rounds to "1235" with exponent 4, which is not below the digit count, so
    // it is written "1.235e+4".
    if (exponent < -6 || exponent >= digits) {
        result += kept[0];
        if (digits > 1)
            result += '.' + kept.substr(1);
        result += exponent < 0 ? "e-" : "e+";
        result += std::to_string(std::abs(exponent));
    } else if (exponent >= 0) {
        // 12.3456 at 4 digits keeps "1235" with exponent 1: two digits before the point and "35"
        // after it give "12.35".
        result += kept.substr(0, exponent + 1);
        if (exponent + 1 < digits)
            result += '.' + kept.substr(exponent + 1);
    } else {
        // 0.001234 at 4 digits has exponent -3, giving "0." then two zeros then "1234", that is
        // "0.001234".
        result += "0." + std::string(-exponent - 1, '0') + kept;
    }
    return QString::fromStdString(result);
}

} // namespace ovra::logger
