#pragma once

#include "wrapper/gui_options.h"

#include <QTextStream>

#include <qcoro/qcorotask.h>

class QQmlEngine;

namespace ovra {

class GuiContext;

// Renders `options.page` at `options.size`, waits for it to reach its state and for its
// animations to settle, and writes the window's picture to `options.screenshotFile` as PNG.
// Returns whether the file was written; what went wrong goes to `err`.
QCoro::Task<bool> takeScreenshot(QQmlEngine& engine, GuiContext& gui, GuiOptions options,
                                 QTextStream& err);

} // namespace ovra
