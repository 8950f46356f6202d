#pragma once

#include <QFile>
#include <QString>

#include <memory>

namespace ovra::part_file {

// A received body is written to a hidden temporary file beside its final place and renamed into
// place when complete. Its name is short (so a final name of any length the file system takes
// can be received), random and created exclusively (so nothing already there is ever truncated).
inline constexpr const char* kPrefix = ".ovrapart-";
inline constexpr int kRandomLength = 12;
// Bounded: a clash of 12 random characters is already unlikely.
inline constexpr int kCreateAttempts = 16;

// True for names of the temporary-file shape: the prefix and kRandomLength letters or digits.
bool isPartFileName(const QString& name);

// Creates a new temporary file in folder, open for writing and locked against the start-up
// sweep of another receiver. Null with the reason in *error when none can be made.
std::unique_ptr<QFile> create(const QString& folder, QString* error);

// Removes part files of our naming that no running receiver holds (left by a killed one).
// Returns how many were removed.
int removeStale(const QString& folder);

} // namespace ovra::part_file
