// ovra-qr-payload hotspot SSID PASSWORD [DEPLOYMENT_FILE]
// Prints the HOTSPOT QR payload that the application's scanner joins: "SSID | PASSWORD",
// encrypted with the deployment's QR payload cipher ([qr_cipher] of assets/deployment.conf by
// default). Render it with any QR encoder, for example `qrencode -t PNG -o code.png "$(...)"`.

#include "app/deployment_config.h"
#include "core/encryption/string_encrypt.h"

#include <QCoreApplication>

#include <cstdio>

using namespace ovra;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3 || args.size() > 4 || args[0] != QLatin1String("hotspot")) {
        std::fputs("usage: ovra-qr-payload hotspot SSID PASSWORD [DEPLOYMENT_FILE]\n", stderr);
        return 2;
    }
    const QString separator = QStringLiteral(" | ");
    if (args[1].contains(separator) || args[2].contains(separator)) {
        std::fputs("ovra-qr-payload: the name and the password must not contain \" | \".\n", stderr);
        return 2;
    }
    try {
        const auto config = args.size() == 4 ? app::DeploymentConfig::load(args[3])
                                             : app::DeploymentConfig::loadFromAssets();
        const auto cipher = encryption::QrCipherKey::fromTexts(config.qrCipher.key, config.qrCipher.iv);
        if (!cipher.valid()) {
            std::fputs("ovra-qr-payload: [qr_cipher] needs a 32-character key and a 16-character iv.\n", stderr);
            return 1;
        }
        std::printf("%s\n", qPrintable(encryption::encryptString(args[1] + separator + args[2], cipher)));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ovra-qr-payload: %s\n", error.what());
        return 1;
    }
}
