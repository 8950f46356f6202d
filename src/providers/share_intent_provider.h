/*
 * Holds the incoming files and optional text and shows them to QML as a file count and a string;
 * one changed signal covers both, so any setter makes QML reread both properties.
 */
#pragma once

#include "models/ovra_file.h"

#include <QList>
#include <QObject>

#include <optional>

namespace ovra {

// What was shared into the application from another app.
class ShareIntentProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(int fileCount READ fileCount NOTIFY changed)
    Q_PROPERTY(QString text READ textForQml NOTIFY changed)
public:
    using QObject::QObject;

    QList<OvraFile> files() const { return m_files; }
    int fileCount() const { return int(m_files.size()); }
    std::optional<QString> text() const { return m_text; }

    void setFiles(QList<OvraFile> files);
    void setText(std::optional<QString> text);
    void addFiles(const QList<OvraFile>& files);

signals:
    void changed();

private:
    // Absent text reaches QML as an empty string, so QML cannot tell absent text from empty text.
    QString textForQml() const { return m_text.value_or(QString()); }

    QList<OvraFile> m_files;
    std::optional<QString> m_text;
};

} // namespace ovra
