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
    std::reverse(pieces.begin(), pieces.end());
    return pieces.join(QStringLiteral("\n\n"));
}

void ErrorLogModel::load()
{
    QString text;
    try {
        QFile file(m_log.openLog());
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(lcUi) << "error log:" << file.errorString();
            text = kFailedText;
        } else {
            const QString content = QString::fromUtf8(file.readAll());
            text = content.isEmpty() ? kEmptyText : format(content);
        }
    } catch (const logger::LogError& error) {
        qCWarning(lcUi) << "error log:" << error.what();
        text = kFailedText;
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
    try {
        m_log.clearLog();
    } catch (const logger::LogError& error) {
        // The viewer closes as after a clear; the next opening shows what is really there.
        qCWarning(lcUi) << "clearing the error log:" << error.what();
    }
    return true;
}

} // namespace ovra::ui
