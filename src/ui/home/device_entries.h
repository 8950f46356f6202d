#pragma once

#include "providers/main_provider.h"

#include <QVariantList>
#include <QVariantMap>

namespace ovra::ui {

// The device map as the screens' tile lists read it: one entry per device, in map order.
inline QVariantList deviceEntries(const MainProvider& main)
{
    QVariantList list;
    for (const OvraDevice& device : main.devices()) {
        list.append(QVariantMap{{QStringLiteral("name"), device.name},
                                {QStringLiteral("ip"), device.ip},
                                {QStringLiteral("id"), device.id},
                                {QStringLiteral("platform"), device.platform}});
    }
    return list;
}

} // namespace ovra::ui
