#pragma once

#include <QString>

#include <optional>

namespace ovra {

enum class PlatformKind { Android, iOS, MacOS, Windows, Linux };

// The platform's text as peers and the identity see it ("Android", "iOS", "MacOS", ...).
QString platformText(PlatformKind kind);
std::optional<PlatformKind> platformFromText(const QString& text);
bool isDesktop(PlatformKind kind);

} // namespace ovra
