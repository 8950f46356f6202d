#pragma once

#include "models/ovra_file.h"

#include <QList>
#include <QObject>

namespace ovra {

// Whether an upload from a device tile runs, and the files attached for sending.
class SendingProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool sending READ sending WRITE setSending NOTIFY changed)
    Q_PROPERTY(int fileCount READ fileCount NOTIFY changed)
public:
    using QObject::QObject;

    bool sending() const { return m_sending; }
    QList<OvraFile> files() const { return m_files; }
    int fileCount() const { return int(m_files.size()); }

    void setSending(bool sending);
    void setFiles(QList<OvraFile> files);

signals:
    void changed();

private:
    bool m_sending = false;
    QList<OvraFile> m_files;
};

} // namespace ovra
