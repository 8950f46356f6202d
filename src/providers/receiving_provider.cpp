/*
 * Passing nullopt ends the receiving state; every call notifies listeners.
 */
#include "providers/receiving_provider.h"

namespace ovra {

void ReceivingProvider::setCurrentFile(std::optional<QString> name)
{
    m_currentFile = std::move(name);
    emit changed();
}

} // namespace ovra
