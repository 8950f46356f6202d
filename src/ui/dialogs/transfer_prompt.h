#pragma once

#include "models/transfer_request.h"

#include <QObject>
#include <QQmlEngine>

namespace ovra {
class Platform;
namespace settings {
class Settings;
}
} // namespace ovra

namespace ovra::ui {

// One pending transfer request as the request dialog shows it. The first of accept(),
// decline() and dismiss() that counts decides; `decided` fires once.
class TransferPrompt : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY requestChanged)
    Q_PROPERTY(int fileCount READ fileCount WRITE setFileCount NOTIFY requestChanged)
    Q_PROPERTY(QString deviceId READ deviceId WRITE setDeviceId NOTIFY requestChanged)
    Q_PROPERTY(QString sentence READ sentence NOTIFY requestChanged)
    Q_PROPERTY(bool trustNextTime READ trustNextTime WRITE setTrustNextTime NOTIFY trustNextTimeChanged)
    Q_PROPERTY(bool accepted READ accepted NOTIFY decidedChanged)
    Q_PROPERTY(bool isDecided READ isDecided NOTIFY decidedChanged)

public:
    explicit TransferPrompt(QObject* parent = nullptr);
    // Ticks "trust next time" when the sender is already trusted.
    TransferPrompt(const TransferRequest& request, const settings::Settings& settings,
                   QObject* parent = nullptr);

    // "\"<name>\" wants to send you <n> file(s)."
    static QString sentenceFor(const TransferRequest& request);

    QString name() const { return m_request.name; }
    int fileCount() const { return m_request.fileCount; }
    QString deviceId() const { return m_request.id; }
    QString sentence() const { return sentenceFor(m_request); }
    bool trustNextTime() const { return m_trust; }
    bool accepted() const { return m_accepted; }
    bool isDecided() const { return m_decided; }

    void setName(const QString& name);
    void setFileCount(int count);
    void setDeviceId(const QString& id);
    void setTrustNextTime(bool trust);

    // Accept: accepted, with the trust box as it is.
    Q_INVOKABLE void accept();
    // Decline: refused; does nothing while "trust next time" is ticked (the button is inactive).
    Q_INVOKABLE void decline();
    // Back or a tap outside: refused, with the trust box as it is.
    Q_INVOKABLE void dismiss();

signals:
    void requestChanged();
    void trustNextTimeChanged();
    void decidedChanged();
    void decided(bool accepted, bool trust);

private:
    void decide(bool accepted);

    TransferRequest m_request;
    bool m_trust = false;
    bool m_accepted = false;
    bool m_decided = false;
};

} // namespace ovra::ui
