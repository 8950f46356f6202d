#pragma once

#include <QObject>

namespace ovra {

// A few application flags; the setup gate rebuilds on every notification of this object.
class AppStateProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool preventDisconnect READ preventDisconnect WRITE setPreventDisconnect NOTIFY changed)
    Q_PROPERTY(bool serverHosted READ serverHosted WRITE setServerHosted NOTIFY changed)
public:
    using QObject::QObject;

    bool preventDisconnect() const { return m_preventDisconnect; }
    bool serverHosted() const { return m_serverHosted; }
    void setPreventDisconnect(bool value);
    void setServerHosted(bool value);

signals:
    void changed();

private:
    bool m_preventDisconnect = false;
    bool m_serverHosted = false;
};

} // namespace ovra
