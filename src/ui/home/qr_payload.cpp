/*
 * Builds the texts the home screen shows about its QR code: the code's payload and the message
 * shown when no address was found.
 */
#include "ui/home/qr_payload.h"

#include <QStringList>

namespace ovra::ui {

QString devicePayload(const QString& name, const QString& ip, const QString& platform,
                      const QString& id)
{
    return QStringList{name, ip, platform, id}.join(QStringLiteral(" | "));
}

QString addressFailureText(PlatformKind kind)
{
    QString text = QStringLiteral("IP failed to configure. Make sure you're connected to a WiFi "
                                  "network and any VPN is disconnected. ");
    // Only desktops get the firewall hint.
    if (isDesktop(kind))
        text += QStringLiteral("\n\n Also check your Firewall settings.");
    return text;
}

} // namespace ovra::ui
