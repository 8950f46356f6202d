/*
 * Switches Qt Quick to its software renderer when OpenGL on an X11 or Wayland session draws on the
 * CPU. chooseRenderBackend leaves explicit backend variables and other platforms alone,
 * glRendererName reads GL_RENDERER from a throwaway context on an offscreen surface, and
 * isCpuRasterizer looks for known software renderer names in that string.
 */
#include "wrapper/render_backend.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace ovra {

bool isCpuRasterizer(const QString& glRenderer)
{
    static const char* const kCpuRenderers[] = {"llvmpipe", "softpipe", "software rasterizer",
                                                "swrast", "lavapipe"};
    // Matching is case-insensitive and by substring, so a renderer string that merely contains one
    // of the names counts.
    const QString renderer = glRenderer.toLower();
    for (const char* name : kCpuRenderers) {
        if (renderer.contains(QLatin1String(name)))
            return true;
    }
    return false;
}

namespace {

QString glRendererName()
{
    QOpenGLContext context;
    // Any failure returns an empty name, which matches no entry and so keeps the default backend.
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return {};
    const auto* text = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    QString name = text ? QString::fromLatin1(text) : QString();
    context.doneCurrent();
    return name;
}

} // namespace

void chooseRenderBackend()
{
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        return;
    // Only real window systems: the offscreen platform of screenshots draws with what it has.
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && platform != QLatin1String("wayland"))
        return;
    if (isCpuRasterizer(glRendererName()))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace ovra
