#pragma once

#include <QString>

namespace ovra::settings {
class Settings;
}

namespace ovra::permission {

// The trust list "trusted" (device id → device name): a trusted sender's requests are granted
// without asking, unless a phone in the background asks anyway.
bool checkIfTrusted(const settings::Settings& settings, const QString& id);
void trustDevice(settings::Settings& settings, const QString& id, const QString& name);

} // namespace ovra::permission
