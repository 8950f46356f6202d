#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace ovra {

// The share sheet's way in (phones): what another app handed over to this one. A platform that
// has one implements it beside Platform (as with FilePicker); desktops have none.
class ShareSheet {
public:
    using FilesShared = std::function<void(const QStringList& paths)>;
    using TextShared = std::function<void(const QString& text)>;

    virtual ~ShareSheet() = default;

    // What the app was launched with, if it was launched by a share.
    virtual QStringList sharedFilesAtLaunch() const = 0;
    virtual std::optional<QString> sharedTextAtLaunch() const = 0;
    // Shares into the running app; a later call replaces the listeners.
    virtual void listen(FilesShared files, TextShared text) = 0;
};

} // namespace ovra
