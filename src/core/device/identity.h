#pragma once

#include "platform/platform.h"
#include "store/settings.h"

#include <QMap>
#include <QString>

namespace ovra {

// Creates the device identity (a new id, the platform's name for the device, the platform text),
// stores it and returns {"name", "platform", "id"}; on any failure returns an empty map and
// stores nothing.
QMap<QString, QString> _setup(const Platform& platform, settings::Settings& settings);

} // namespace ovra
