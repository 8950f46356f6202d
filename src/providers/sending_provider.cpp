/*
 * Setters for the upload flag and the attached files; each replaces the old state and emits
 * changed.
 */
#include "providers/sending_provider.h"

namespace ovra {

void SendingProvider::setSending(bool sending)
{
    m_sending = sending;
    emit changed();
}

void SendingProvider::setFiles(QList<OvraFile> files)
{
    m_files = std::move(files);
    emit changed();
}

} // namespace ovra
