/*
 * Routes the singleton's calls to one process-wide SystemBars, then emits the matching signal so
 * the request can be observed even when the installed implementation does nothing.
 */
#include "au_system.h"

namespace ovra::ui {
namespace {

std::shared_ptr<SystemBars>& installed()
{
    static std::shared_ptr<SystemBars> bars = std::make_shared<SystemBars>();
    return bars;
}

} // namespace

void AuSystem::install(std::shared_ptr<SystemBars> bars)
{
    // Installing null puts back the no-op default, so installed() never holds an empty pointer.
    installed() = bars ? std::move(bars) : std::make_shared<SystemBars>();
}

void AuSystem::setNavStatus()
{
    installed()->setNavStatus();
    emit navStatusRequested();
}

void AuSystem::setNavTransparent()
{
    installed()->setNavTransparent();
    emit navTransparentRequested();
}

void AuSystem::vibrate(const QVariantList& pattern, int intensity)
{
    QList<int> steps;
    steps.reserve(pattern.size());
    // Entries that are not numbers convert to 0; the signal still carries the list as given.
    for (const QVariant& step : pattern)
        steps.append(step.toInt());
    installed()->vibrate(steps, intensity);
    emit vibrationRequested(pattern, intensity);
}

} // namespace ovra::ui
