#pragma once

#include "models/text_type.h"
#include "platform/platform.h"
#include "store/settings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace ovra {

// True for pictures and videos (jpg, jpeg, png, heic, mp4, mov), in any letter case.
bool checkIfImage(const QString& name);

// Copies a received picture or video into the phone's gallery; never fails towards the caller.
void saveToGallery(Platform& platform, const QString& path);

// Empties the phone's receive folder (<temporary>/files), creating it when missing.
void clearCache(const Platform& platform);

void shareFiles(Platform& platform, const QStringList& paths);

// On iOS every character outside 1..127 becomes "_" (its HTTP stack refuses them in headers).
QString fixInvalidHeader(PlatformKind platform, const QString& text);

TextType parseText(const QString& text);

// Opens a received secure link at once when the user allowed it; an insecure one is refused
// with the error toast text given to `showError`.
void openOnTransfer(Platform& platform, const settings::Settings& settings, const QString& text,
                    const std::function<void(const QString&)>& showError);

// A short vibration on phones whose user allowed it.
void vibrateDevice(Platform& platform, const settings::Settings& settings,
                   std::optional<int> customIntensity = std::nullopt,
                   std::optional<QList<int>> customPattern = std::nullopt);

} // namespace ovra
