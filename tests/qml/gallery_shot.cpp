// Renders Gallery.qml (light and dark) to PNG files so the kit can be looked at:
//   QT_QPA_PLATFORM=offscreen ovra_gallery_shot OUTPUT_DIR
#include "components_init.h"
#include "font_loader.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

#include <cstdio>

namespace {

bool render(QQmlEngine& engine, bool dark, const QString& path)
{
    QQuickView view(&engine, nullptr);
    view.setInitialProperties({{QStringLiteral("dark"), dark}});
    view.setSource(QUrl::fromLocalFile(QStringLiteral(OVRA_GALLERY_QML)));
    if (view.status() != QQuickView::Ready) {
        for (const QQmlError& error : view.errors())
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        return false;
    }
    view.show();
    // Let the slide-ins, the dialog's spring and the rings play out.
    QEventLoop loop;
    QTimer::singleShot(2500, &loop, &QEventLoop::quit);
    loop.exec();
    const QImage shot = view.grabWindow();
    // A close-up of the glyphs and indicators, where a fallback box or a wrong cut would show.
    const QImage closeUp = shot.copy(0, 160, 460, 300).scaled(920, 600, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QString closeUpPath = path;
    closeUpPath.replace(QStringLiteral(".png"), QStringLiteral("-closeup.png"));
    return shot.save(path) && closeUp.save(closeUpPath);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const QStringList families = ovra::ui::loadBundledFonts();
    std::printf("fonts: %s\n", qPrintable(families.join(QStringLiteral(", "))));
    QQmlEngine engine;
    ovra::ui::prepareEngine(engine);
    bool ok = true;
    for (bool dark : {false, true}) {
        const QString path = QDir(out).filePath(dark ? QStringLiteral("gallery-dark.png") : QStringLiteral("gallery-light.png"));
        const bool rendered = render(engine, dark, path);
        std::printf("%s %s\n", rendered ? "wrote" : "FAILED", qPrintable(path));
        ok = ok && rendered;
    }
    return ok ? 0 : 1;
}
