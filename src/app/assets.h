#pragma once

#include <QString>

namespace ovra::app {

// The folder of shipped assets (certs/, svg/, rive/, deployment.conf), found at run time:
// env OVRA_ASSETS_DIR, else "assets" beside the executable, else "../share/ovra/assets" from
// the executable's folder (an installed package), else the source tree's "assets" (a
// developer build run from the build directory).
QString assetsDirectory();

// assetsDirectory() + "/" + relative, e.g. assetPath("certs/cert.aes").
QString assetPath(const QString& relative);

} // namespace ovra::app
