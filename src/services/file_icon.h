#pragma once

#include <QString>
#include <QStringView>

namespace ovra::services {

// Font Awesome ships each glyph in a solid and (for a subset) a regular cut; which one is meant
// matters because they are different font files.
enum class GlyphStyle { Solid, Regular };

struct FileGlyph {
    char16_t codePoint;
    GlyphStyle style;

    QString text() const { return QString(QChar(codePoint)); }
    friend bool operator==(const FileGlyph&, const FileGlyph&) = default;
};

// The glyph that stands for a file with this extension (without the dot). The match is exact and
// case-sensitive, so "JPG" gets the generic file glyph.
FileGlyph getFileIcon(QStringView extension);

} // namespace ovra::services
