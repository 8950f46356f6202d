/*
 * Setters for the two application flags; each emits changed even when the value stays the same.
 */
#include "providers/app_state_provider.h"

namespace ovra {

void AppStateProvider::setPreventDisconnect(bool value)
{
    m_preventDisconnect = value;
    emit changed();
}

void AppStateProvider::setServerHosted(bool value)
{
    m_serverHosted = value;
    emit changed();
}

} // namespace ovra
