#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace ovra {

// What the window mode takes besides the common options:
//   --screenshot FILE [--size WxH] --page NAME   render one page offscreen into a PNG
//   --theme light|dark                           instead of the platform's choice
//   FILE... (or -- FILE...)                      open on the share page with these files
//   --share-text TEXT                            open on the share page with this text
struct GuiOptions {
    std::optional<QString> screenshotFile;
    QSize size{400, 800};
    QString page;
    std::optional<bool> dark;
    QStringList sharedFiles; // absolute paths, in the order given
    std::optional<QString> sharedText;
};

struct GuiOptionsResult {
    GuiOptions options;
    QString error; // empty when understood
};

// The pages a screenshot can show.
const QStringList& screenshotPages();

GuiOptionsResult parseGuiOptions(const QStringList& arguments);

} // namespace ovra
