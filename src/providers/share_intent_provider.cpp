/*
 * setFiles replaces the shared files while addFiles appends to them, keeping duplicates; setText
 * with nullopt clears the text, and each emits changed.
 */
#include "providers/share_intent_provider.h"

namespace ovra {

void ShareIntentProvider::setFiles(QList<OvraFile> files)
{
    m_files = std::move(files);
    emit changed();
}

void ShareIntentProvider::setText(std::optional<QString> text)
{
    m_text = std::move(text);
    emit changed();
}

void ShareIntentProvider::addFiles(const QList<OvraFile>& files)
{
    m_files.append(files);
    emit changed();
}

} // namespace ovra
