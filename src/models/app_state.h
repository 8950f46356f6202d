/*
 * Two app states and the fixed text for each, for example "AppState.away" for away.
 */
#pragma once

#include <QString>

namespace ovra {

enum class AppState { active, away };

inline QString appStateText(AppState state)
{
    return state == AppState::active ? QStringLiteral("AppState.active")
                                     : QStringLiteral("AppState.away");
}

} // namespace ovra
