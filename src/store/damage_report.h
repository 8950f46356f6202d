#pragma once

#include <QString>

namespace ovra::store {

class Box;

// True the first time in this process that a problem with `key` of the box is to be reported.
// A damaged value is read on every use, and every reader of the same box file would otherwise
// report it again. Safe from any thread.
bool firstReport(const Box& box, const QString& key);

} // namespace ovra::store
