/*
 * Decides when phones show the review prompt and carries out the user's agreement. The decision
 * combines the platform, the stored ShowReview setting and a random draw, which the caller may
 * supply.
 */
#include "ui/misc/rate_app.h"

#include "platform/platform.h"
#include "store/settings.h"

#include <QRandomGenerator>

namespace ovra::ui {

void requestReview(Platform& platform)
{
    if (platform.reviewAvailable())
        platform.requestReview();
}

RateApp::RateApp(Platform& platform, settings::Settings& settings, std::function<int()> draw,
                 QObject* parent)
    : QObject(parent), m_platform(platform), m_settings(settings), m_draw(std::move(draw))
{
    if (!m_draw)
        m_draw = [] { return int(QRandomGenerator::global()->bounded(kDraws)); };
}

bool RateApp::shouldShow(PlatformKind kind, bool showReview, int draw)
{
    if (isDesktop(kind) || !showReview)
        return false;
    return draw > kShowAbove;
}

bool RateApp::shouldShow()
{
    // Checked before drawing, so desktops never take a draw.
    if (isDesktop(m_platform.kind()))
        return false;
    return shouldShow(m_platform.kind(), m_settings.get(settings::ShowReview), m_draw());
}

void RateApp::agree()
{
    requestReview(m_platform);
    m_settings.set(settings::ShowReview, false);
}

} // namespace ovra::ui
