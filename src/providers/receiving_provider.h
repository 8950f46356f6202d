#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace ovra {

// The name of the file being received; absent while no batch is being received.
class ReceivingProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString currentFile READ currentFileText NOTIFY changed)
    Q_PROPERTY(bool receiving READ receiving NOTIFY changed)
public:
    using QObject::QObject;

    std::optional<QString> currentFile() const { return m_currentFile; }
    bool receiving() const { return m_currentFile.has_value(); }
    void setCurrentFile(std::optional<QString> name);

signals:
    void changed();

private:
    QString currentFileText() const { return m_currentFile.value_or(QString()); }

    std::optional<QString> m_currentFile;
};

} // namespace ovra
