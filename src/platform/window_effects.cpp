/*
 * Gives each window-effect kind its lower-case text name; a value outside the three named kinds
 * gives an empty string.
 */
#include "platform/window_effects.h"

namespace ovra {

QString windowEffectText(WindowEffectKind kind)
{
    switch (kind) {
    case WindowEffectKind::Mica: return QStringLiteral("mica");
    case WindowEffectKind::Acrylic: return QStringLiteral("acrylic");
    case WindowEffectKind::Sidebar: return QStringLiteral("sidebar");
    }
    return {};
}

} // namespace ovra
