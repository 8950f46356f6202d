// ovra-qr-image TEXT FILE.png
// Writes a QR code of TEXT as a PNG picture, for showing codes to a (simulated) scanner.

#include "qr_picture.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) {
        std::fputs("usage: ovra-qr-image TEXT FILE.png\n", stderr);
        return 2;
    }
    const QImage picture = ovra::tools::qrPicture(args[0]);
    if (picture.isNull()) {
        std::fputs("ovra-qr-image: the text does not fit in a QR code.\n", stderr);
        return 1;
    }
    if (!picture.save(args[1], "PNG")) {
        std::fprintf(stderr, "ovra-qr-image: cannot write %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
