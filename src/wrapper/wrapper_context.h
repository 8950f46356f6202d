#pragma once

#include <QObject>
#include <QQmlEngine>

namespace ovra {

class AppContext;
class AppWrapperState;

// What the window's root and gate reach from QML as the singleton `Wrapper`. The screens below
// the gate use `Gui` instead; this one exists so that nothing under src/ui needs the gate.
class WrapperContext : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Wrapper)
    QML_SINGLETON

public:
    explicit WrapperContext(AppContext& context, QObject* parent = nullptr);

    static void install(WrapperContext* instance);
    static WrapperContext* create(QQmlEngine* qml, QJSEngine* js);

    // The set-up and connectivity gate, owned by `owner`.
    Q_INVOKABLE ovra::AppWrapperState* createGate(QObject* owner);

private:
    AppContext& m_context;
};

} // namespace ovra
