#pragma once

#include "system_bars.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

#include <memory>

namespace ovra::ui {

// QML face of SystemBars. The application installs its platform's implementation once at start
// (`AuSystem::install`); until then every call is a no-op. The signals let tests and screens
// observe what was asked.
class AuSystem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static void install(std::shared_ptr<SystemBars> bars);

    Q_INVOKABLE void setNavStatus();
    Q_INVOKABLE void setNavTransparent();
    Q_INVOKABLE void vibrate(const QVariantList& pattern, int intensity);

signals:
    void navStatusRequested();
    void navTransparentRequested();
    void vibrationRequested(const QVariantList& pattern, int intensity);
};

} // namespace ovra::ui
