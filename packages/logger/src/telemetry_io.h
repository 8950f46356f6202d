#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// File primitives shared by the telemetry files. Every failure becomes a LogError naming the file.
namespace ovra::logger::telemetry_io {

// The whole file, or nullopt when it does not exist.
std::optional<QByteArray> readIfExists(const QString& path);

// Creates the folder that holds path (and its parents) when missing.
void ensureParentFolder(const QString& path);

// Creates an empty file (and its folder) unless one exists; never truncates.
void ensureFile(const QString& path);

// Replaces the whole file through a temporary file in the same folder, so a crash
// leaves either the old or the new document, never a mix.
void replaceContent(const QString& path, const QByteArray& content);

// Appends in one write; the file must already exist.
void append(const QString& path, const QByteArray& bytes);

// Removes the file; a file that is already gone is no failure.
void remove(const QString& path);

// Creates the file with content unless it exists already; returns false when it existed.
bool createExclusive(const QString& path, const QByteArray& content);

} // namespace ovra::logger::telemetry_io
