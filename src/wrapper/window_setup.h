#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace ovra {

class Platform;

// The build number at the end of a Windows version text such as
// "Windows 10 Pro 22H2 (Build 19045)": the last space-separated piece without its closing
// parenthesis. Absent when that piece is not a number followed by one character.
std::optional<int> windowsBuildNumber(const QString& versionText);

// Build 22000 and later is Windows 11.
bool isWindows11(int buildNumber);

// Tint behind the Windows material: the dark and light theme backgrounds.
inline constexpr quint32 kDarkTint = 0xFF111111;
inline constexpr quint32 kLightTint = 0xFFFAFAFA;

// Gives the window its translucent material on Windows (Mica from Windows 11 on, else acrylic)
// and macOS (the sidebar material, content under a transparent title bar). Completes once the
// requests it waits for are done; on other platforms it does nothing.
QCoro::Task<void> initialiseWindow(Platform& platform);

} // namespace ovra
