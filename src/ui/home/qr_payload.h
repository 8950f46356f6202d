#pragma once

#include "platform/platform_kind.h"

#include <QString>

namespace ovra::ui {

// The address the lookup answers with when it found no usable one.
inline const QString kNoAddress = QStringLiteral("127.0.0.1");

// What another device's scanner reads from this device's code: name, address, platform and id
// joined by " | ", unescaped (the scanner takes the fields by position).
QString devicePayload(const QString& name, const QString& ip, const QString& platform,
                      const QString& id);

// Shown in place of the code when there is no usable address.
QString addressFailureText(PlatformKind kind);

} // namespace ovra::ui
