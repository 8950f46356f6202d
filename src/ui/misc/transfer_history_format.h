#pragma once

#include "platform/platform_kind.h"

#include <QString>

namespace ovra::ui {

// What a received file is, for its coloured tag on the history page.
enum class FileKind { Image, Video, Audio, Pdf, Apk, Other };

struct TagColors {
    const char* background;
    const char* text;
};

// The kind from the text after the last "." of the name, lower-cased.
FileKind fileKind(const QString& name);
// The tag's text: the text after the last "." in upper case (the whole name without a ".").
QString tagText(const QString& name);
TagColors tagColors(FileKind kind);
// "999 bytes", "1 KB", "1 MB", "1.50 GB": units of 1000, whole numbers below a gigabyte.
QString sizeText(qint64 bytes);
// The top folder and the two folders that hold the file: "home/.../Downloads/Ovra".
QString lastTwoParents(const QString& path, PlatformKind kind);

} // namespace ovra::ui
