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
        const QString bin = QCoreApplication::applicationDirPath();
        // A build folder keeps them beside the executable; an installed ovra (bin/) finds them
        // in share/ovra/assets of the same prefix, wherever it is run from.
        for (const QString& candidate : {bin + "/assets", bin + "/../share/ovra/assets"}) {
            if (QFileInfo(candidate).isDir())
                return QDir::cleanPath(candidate);
        }
    }
    return QDir::cleanPath(QStringLiteral(OVRA_SOURCE_DIR "/assets"));
}

QString assetPath(const QString& relative)
{
    return assetsDirectory() + '/' + relative;
}

} // namespace ovra::app
