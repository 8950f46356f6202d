#include "app/assets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ovra::app {

QString assetsDirectory()
{
    const QString fromEnvironment = qEnvironmentVariable("OVRA_ASSETS_DIR");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);

    // applicationDirPath() needs an application object; tools and early start-up may lack one.
    if (QCoreApplication::instance() != nullptr) {
        const QString besideExecutable = QCoreApplication::applicationDirPath() + "/assets";
        if (QFileInfo(besideExecutable).isDir())
            return QDir::cleanPath(besideExecutable);
    }
    return QDir::cleanPath(QStringLiteral(OVRA_SOURCE_DIR "/assets"));
}

QString assetPath(const QString& relative)
{
    return assetsDirectory() + '/' + relative;
}

} // namespace ovra::app
