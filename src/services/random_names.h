#pragma once

#include <QString>

namespace ovra {

// "Colour Tree", e.g. "Teal Maple"; each call seeds a new generator from the system's entropy.
QString generateRandomName();

// `length` characters from 62 letters and digits, from one process-wide generator. Not for
// secrets: it names files and makes short ids.
QString getRandomString(int length);

} // namespace ovra
