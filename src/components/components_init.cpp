#include "components_init.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

// Static QML plugins register only when imported from a translation unit that gets linked; this
// one always is, because prepareEngine lives here.
Q_IMPORT_QML_PLUGIN(Ovra_ComponentsPlugin)
Q_IMPORT_QML_PLUGIN(Ovra_Components_NativePlugin)

namespace ovra::ui {

void prepareEngine(QQmlEngine& engine)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

} // namespace ovra::ui
