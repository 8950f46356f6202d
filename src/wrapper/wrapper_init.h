#pragma once

class QQmlEngine;

namespace ovra {

// Makes the window importable in `engine`: the shell and gate (`import Ovra.Wrapper`), the
// screens below them and the component kit. The modules are linked statically.
void prepareWindow(QQmlEngine& engine);

// Where the window's root lives.
inline constexpr const char* kAppQml = "qrc:/qt/qml/Ovra/Wrapper/OvraApp.qml";

} // namespace ovra
