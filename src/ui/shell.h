#pragma once

#include "providers/providers.h"

#include <QObject>
#include <QQmlEngine>

#include <memory>

namespace ovra {

// One application shell's shared state: five new objects per shell, handed to every screen
// below it. A restart makes a new shell and so starts them afresh.
class Shell : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* main READ mainObject CONSTANT)
    Q_PROPERTY(QObject* receiving READ receivingObject CONSTANT)
    Q_PROPERTY(QObject* sending READ sendingObject CONSTANT)
    Q_PROPERTY(QObject* appState READ appStateObject CONSTANT)
    Q_PROPERTY(QObject* shareIntent READ shareIntentObject CONSTANT)
    Q_PROPERTY(bool servicesRequested READ servicesRequested NOTIFY servicesRequestedChanged)

public:
    explicit Shell(QObject* parent = nullptr);
    ~Shell() override;

    Providers& providers() { return m_providers; }
    MainProvider* main() { return &m_providers.main; }
    ReceivingProvider* receiving() { return &m_providers.receiving; }
    SendingProvider* sending() { return &m_providers.sending; }
    AppStateProvider* appState() { return &m_providers.appState; }
    ShareIntentProvider* shareIntent() { return &m_providers.shareIntent; }

    // The network services working on this shell's shared state; null until the home screen
    // starts them.
    QObject* services() const { return m_services.get(); }
    void setServices(std::unique_ptr<QObject> services) { m_services = std::move(services); }
    // True once a home screen of this shell asked for its network services.
    bool servicesRequested() const { return m_servicesRequested; }
    void setServicesRequested();

signals:
    void servicesRequestedChanged();

private:
    // QML sees the providers as plain objects; their properties and signals are all it needs.
    QObject* mainObject() { return main(); }
    QObject* receivingObject() { return receiving(); }
    QObject* sendingObject() { return sending(); }
    QObject* appStateObject() { return appState(); }
    QObject* shareIntentObject() { return shareIntent(); }

    Providers m_providers;
    bool m_servicesRequested = false;
    // Declared after the providers: the services go first, while what they use still exists.
    std::unique_ptr<QObject> m_services;
};

} // namespace ovra
