/*
 * Maps a file extension to an icon-font glyph by a linear scan of a fixed table; an unmatched
 * extension falls back to the generic file glyph.
 */
#include "services/file_icon.h"

#include <array>

namespace ovra::services {
namespace {

// The views point at string literals, which live for the whole program, so the table never
// dangles.
struct Entry {
    QStringView extension;
    FileGlyph glyph;
};

constexpr FileGlyph kImage{u'\uf03e', GlyphStyle::Regular};
constexpr FileGlyph kVideo{u'\uf03d', GlyphStyle::Solid};
constexpr FileGlyph kMusic{u'\uf001', GlyphStyle::Solid};
constexpr FileGlyph kGeneric{u'\uf15c', GlyphStyle::Regular};

// Images share one regular glyph, video and music one solid glyph each, and the four document
// types have glyphs of their own; each extension appears once, so the first match is the only
// match.
constexpr std::array kTable{
    Entry{u"jpg", kImage},  Entry{u"png", kImage},  Entry{u"jpeg", kImage},
    Entry{u"bmp", kImage},  Entry{u"tiff", kImage}, Entry{u"heic", kImage},
    Entry{u"mp4", kVideo},  Entry{u"mov", kVideo},  Entry{u"mkv", kVideo},
    Entry{u"avi", kVideo},  Entry{u"mp3", kMusic},  Entry{u"ogg", kMusic},
    Entry{u"flac", kMusic}, Entry{u"wav", kMusic},  Entry{u"alac", kMusic},
    Entry{u"wma", kMusic},  Entry{u"aiff", kMusic},
    Entry{u"pdf", FileGlyph{u'\uf1c1', GlyphStyle::Regular}},
    Entry{u"docx", FileGlyph{u'\uf1c2', GlyphStyle::Regular}},
    Entry{u"pptx", FileGlyph{u'\uf1c4', GlyphStyle::Regular}},
    Entry{u"xlsx", FileGlyph{u'\uf1c3', GlyphStyle::Regular}},
};

} // namespace

FileGlyph getFileIcon(QStringView extension)
{
    for (const Entry& entry : kTable) {
        if (entry.extension == extension)
            return entry.glyph;
    }
    return kGeneric;
}

} // namespace ovra::services
