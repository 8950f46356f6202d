#pragma once

#include "platform/platform_kind.h"

#include <QObject>
#include <QQmlEngine>

#include <functional>

namespace ovra {
class Platform;
namespace settings {
class Settings;
}
} // namespace ovra

namespace ovra::ui {

// Asks the platform's in-app review facility for its prompt when it has one.
void requestReview(Platform& platform);

// The occasional review prompt of phones: shown on 3 draws out of 19 while the user has not
// agreed yet ("SHOW_REVIEW").
class RateApp : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by Gui.createRateApp")

public:
    static constexpr int kDraws = 19;          // a draw is 0..18
    static constexpr int kShowAbove = 15;      // 16, 17 and 18 show the prompt
    static inline const QString kThanksText = QStringLiteral("Thank you for your support!");

    // `draw` gives a uniformly random integer in 0..18.
    RateApp(Platform& platform, settings::Settings& settings, std::function<int()> draw = {},
            QObject* parent = nullptr);

    static bool shouldShow(PlatformKind kind, bool showReview, int draw);

    // Decides, with a fresh draw, whether the prompt shows now.
    Q_INVOKABLE bool shouldShow();
    // "Sure!": asks for the review and never shows the prompt again.
    Q_INVOKABLE void agree();

private:
    Platform& m_platform;
    settings::Settings& m_settings;
    std::function<int()> m_draw;
};

} // namespace ovra::ui
