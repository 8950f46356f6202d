/*
 * Converts PlatformKind to and from its text form and tells desktop kinds from phone kinds.
 */
#include "platform/platform_kind.h"

namespace ovra {

QString platformText(PlatformKind kind)
{
    switch (kind) {
    case PlatformKind::Android: return QStringLiteral("Android");
    case PlatformKind::iOS: return QStringLiteral("iOS");
    case PlatformKind::MacOS: return QStringLiteral("MacOS");
    case PlatformKind::Windows: return QStringLiteral("Windows");
    case PlatformKind::Linux: return QStringLiteral("Linux");
    }
    return {};
}

std::optional<PlatformKind> platformFromText(const QString& text)
{
    // The reverse lookup reuses platformText, so both directions stay in step; case is ignored, so
    // "linux" and "LINUX" both give Linux.
    for (auto kind : {PlatformKind::Android, PlatformKind::iOS, PlatformKind::MacOS,
                      PlatformKind::Windows, PlatformKind::Linux}) {
        if (platformText(kind).compare(text, Qt::CaseInsensitive) == 0)
            return kind;
    }
    return std::nullopt;
}

bool isDesktop(PlatformKind kind)
{
    // Every kind except Android and iOS counts as a desktop.
    return kind != PlatformKind::Android && kind != PlatformKind::iOS;
}

} // namespace ovra
