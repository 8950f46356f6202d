/*
 * Loads the error log on the first turn of the event loop, reading the file the log service opens.
 * It shows the log newest line first, or a fixed text when it is empty or cannot be read. The
 * clear button takes two taps, and the second one clears through the service.
 */
#include "ui/settings/error_log_model.h"

#include "log_error.h"
#include "log_service.h"
#include "ui/ui_log.h"

#include <QFile>
#include <QTimer>

#include <algorithm>

namespace ovra::ui {

ErrorLogModel::ErrorLogModel(logger::LogService& log, QObject* parent)
    : QObject(parent), m_log(log)
{
    QTimer::singleShot(0, this, &ErrorLogModel::load);
}

QString ErrorLogModel::clearLabel() const
{
    return m_confirming ? QStringLiteral("Confirm?") : QStringLiteral("Clear log");
}

QString ErrorLogModel::format(const QString& content)
{
    QStringList pieces = content.split(QChar('\n'));
    // For example, "a\nb\nc" becomes "c\n\nb\n\na".
    std::reverse(pieces.begin(), pieces.end());
    return pieces.join(QStringLiteral("\n\n"));
}

void ErrorLogModel::load()
{
    // Stays the failure text unless the file is both located and opened.
    QString text = kFailedText;
    const auto path = m_log.openLog();
    if (!path) {
        qCWarning(lcUi) << "error log:" << path.error().message;
    } else {
        QFile file(path.value());
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(lcUi) << "error log:" << file.errorString();
        } else {
            const QString content = QString::fromUtf8(file.readAll());
            text = content.isEmpty() ? kEmptyText : format(content);
        }
    }
    m_text = text;
    m_loaded = true;
    emit textChanged();
}

bool ErrorLogModel::clearTapped()
{
    if (!m_confirming) {
        m_confirming = true;
        emit confirmingChanged();
        return false;
    }
    // The viewer closes as after a clear; the next opening shows what is really there.
    if (const auto cleared = m_log.clearLog(); !cleared.ok())
        qCWarning(lcUi) << "clearing the error log:" << cleared.message;
    // Returns true even when clearing failed; the failure is only logged.
    return true;
}

} // namespace ovra::ui
