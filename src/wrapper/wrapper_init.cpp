#include "wrapper/wrapper_init.h"

#include "ui/ui_init.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

// Static QML plugins register only when imported from a translation unit that gets linked.
Q_IMPORT_QML_PLUGIN(Ovra_WrapperPlugin)
Q_IMPORT_QML_PLUGIN(Ovra_Wrapper_NativePlugin)

namespace ovra {

void prepareWindow(QQmlEngine& engine)
{
    ui::prepareScreens(engine);
}

} // namespace ovra
