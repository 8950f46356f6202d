#include "ui/shell.h"

namespace ovra {

Shell::Shell(QObject* parent) : QObject(parent)
{
    // Owned here, not by the QML engine's collector.
    for (QObject* provider : std::initializer_list<QObject*>{
             main(), receiving(), sending(), appState(), shareIntent()})
        QQmlEngine::setObjectOwnership(provider, QQmlEngine::CppOwnership);
}

Shell::~Shell() = default;

void Shell::setServicesRequested()
{
    if (m_servicesRequested)
        return;
    m_servicesRequested = true;
    emit servicesRequestedChanged();
}

} // namespace ovra
