#pragma once

#include <QString>

namespace ovra {

// True for OpenGL renderers that draw on the CPU (Mesa's llvmpipe and softpipe, and the like).
bool isCpuRasterizer(const QString& glRenderer);

// Where OpenGL is a CPU rasterizer (a desktop without a GPU driver, a virtual machine, a
// remote session), the window is drawn by Qt Quick's software renderer instead: it repaints
// only what changed, while OpenGL redraws the whole window on every animation frame, which
// on the CPU costs a quarter of a core for the idle home screen alone. An explicit
// QT_QUICK_BACKEND or QSG_RHI_BACKEND is left alone. Call after the application object exists
// and before the first window.
void chooseRenderBackend();

} // namespace ovra
