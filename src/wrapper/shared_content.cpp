/*
 * Holds the files or text shared into the app and tells QML when they change. On a desktop the
 * constructor takes them once from the command line. Elsewhere, shareExtension reads the share
 * sheet's launch content and subscribes to later shares.
 */
#include "wrapper/shared_content.h"

#include "platform/platform.h"
#include "platform/share_sheet.h"

#include <QPointer>

namespace ovra {

SharedContent::SharedContent(Platform& platform, QStringList commandLineFiles,
                             std::optional<QString> commandLineText, QObject* parent)
    : QObject(parent)
{
    if (isDesktop(platform.kind())) {
        m_files = std::move(commandLineFiles);
        // Files win: the command-line text is kept only when no files were given.
        if (m_files.isEmpty())
            m_text = std::move(commandLineText);
        return;
    }
    shareExtension(platform);
}

void SharedContent::shareExtension(Platform& platform)
{
    auto* sheet = dynamic_cast<ShareSheet*>(&platform);
    if (!sheet)
        return;
    // A share replaces whatever was shared before: the newest content is the one shown.
    QPointer<SharedContent> self(this);
    sheet->listen(
        [self](const QStringList& paths) {
            // An empty list changes nothing, so the previous content stays.
            if (!self || paths.isEmpty())
                return;
            self->m_files = paths;
            self->m_text.reset();
            self->m_shareIntentMode = true;
            emit self->changed();
        },
        [self](const QString& text) {
            if (!self)
                return;
            self->m_files.clear();
            self->m_text = text;
            self->m_shareIntentMode = true;
            emit self->changed();
        });
    // Launch content does not set shareIntentMode; only a share arriving while the app runs does.
    // Launch files override launch text.
    m_text = sheet->sharedTextAtLaunch();
    const QStringList launchFiles = sheet->sharedFilesAtLaunch();
    if (!launchFiles.isEmpty()) {
        m_files = launchFiles;
        m_text.reset();
    }
}

} // namespace ovra
