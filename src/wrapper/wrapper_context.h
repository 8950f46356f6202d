#pragma once

#include "wrapper/shared_content.h"

#include <QObject>
#include <QQmlEngine>
#include <QStringList>

#include <optional>

namespace ovra {

class AppContext;
class AppWrapperState;

// What the window's root and gate reach from QML as the singleton `Wrapper`. The screens below
// the gate use `Gui` instead; this one exists so that nothing under src/ui needs the gate.
class WrapperContext : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Wrapper)
    QML_SINGLETON
    Q_PROPERTY(ovra::SharedContent* shared READ shared CONSTANT)

public:
    // `sharedFiles` and `sharedText`: what the command line shares into the window.
    explicit WrapperContext(AppContext& context, QStringList sharedFiles = {},
                            std::optional<QString> sharedText = std::nullopt,
                            QObject* parent = nullptr);
    ~WrapperContext() override;

    static void install(WrapperContext* instance);
    static WrapperContext* create(QQmlEngine* qml, QJSEngine* js);

    // The set-up and connectivity gate, owned by `owner`.
    Q_INVOKABLE ovra::AppWrapperState* createGate(QObject* owner);
    SharedContent* shared() const { return m_shared; }

private:
    AppContext& m_context;
    SharedContent* m_shared;
};

} // namespace ovra
