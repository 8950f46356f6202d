#pragma once

#include "providers/providers.h"

#include <QObject>
#include <QQmlEngine>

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

public:
    explicit Shell(QObject* parent = nullptr);

    Providers& providers() { return m_providers; }
    MainProvider* main() { return &m_providers.main; }
    ReceivingProvider* receiving() { return &m_providers.receiving; }
    SendingProvider* sending() { return &m_providers.sending; }
    AppStateProvider* appState() { return &m_providers.appState; }
    ShareIntentProvider* shareIntent() { return &m_providers.shareIntent; }

private:
    // QML sees the providers as plain objects; their properties and signals are all it needs.
    QObject* mainObject() { return main(); }
    QObject* receivingObject() { return receiving(); }
    QObject* sendingObject() { return sending(); }
    QObject* appStateObject() { return appState(); }
    QObject* shareIntentObject() { return shareIntent(); }

    Providers m_providers;
};

} // namespace ovra
