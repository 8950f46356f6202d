#pragma once

#include "models/ovra_file.h"
#include "platform/platform_kind.h"

#include <QList>
#include <QStringList>
#include <QUrl>

namespace ovra::logger {
class LogService;
}

namespace ovra::ui {

// Ids of picked files and of dropped files differ in length; the receiver treats both alike.
constexpr int kPickedIdLength = 6;
constexpr int kDroppedIdLength = 8;
// More than this many dropped files are refused.
constexpr int kMaxAttachedFiles = 4;

// Records for files chosen in a picker, in the picker's order. A chosen entry that is not a
// file on disk empties the answer and is written to the error log as "FILE_SELECT".
QList<OvraFile> selectFiles(const QStringList& paths, logger::LogService& log);

// Records for dropped files, in drop order: the name is what follows the path's last separator
// (on Windows a backslash or a slash, elsewhere a slash only, as a backslash may be part of a
// file name there); nothing is opened or checked.
QList<OvraFile> genFiles(const QStringList& paths, PlatformKind kind);

// Local paths of file URLs (a drop's text/uri-list or a dialog's answer); other URLs are left out.
QStringList localPaths(const QList<QUrl>& urls);

} // namespace ovra::ui
