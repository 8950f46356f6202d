#pragma once

class QQmlEngine;

namespace ovra::ui {

// Makes the kit's QML module importable (`import Ovra.Components`) in `engine`. The module is
// linked statically; calling this also pulls in its plugins. Its files live under qrc:/qt/qml,
// which Qt 6.4 does not search by default.
void prepareEngine(QQmlEngine& engine);

} // namespace ovra::ui
