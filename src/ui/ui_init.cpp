#include "ui/ui_init.h"

#include "components_init.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

// Static QML plugins register only when imported from a translation unit that gets linked.
Q_IMPORT_QML_PLUGIN(Ovra_UiPlugin)
Q_IMPORT_QML_PLUGIN(Ovra_Ui_NativePlugin)

namespace ovra::ui {

void prepareScreens(QQmlEngine& engine)
{
    prepareEngine(engine);
}

} // namespace ovra::ui
