#pragma once

class QQmlEngine;

namespace ovra::ui {

// Makes the screens importable (`import Ovra.Ui`, `import Ovra.Ui.Native`) in `engine`,
// together with the component kit. The modules are linked statically.
void prepareScreens(QQmlEngine& engine);

// Where the screenshot stage lives.
inline constexpr const char* kStageQml = "qrc:/qt/qml/Ovra/Ui/screenshot/ScreenshotStage.qml";

} // namespace ovra::ui
