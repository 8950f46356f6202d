#pragma once

#include <QList>

namespace ovra::ui {

// What the kit needs from the phone's system UI. Desktops have no system bars and no vibrator
// reachable from here, so the default implementation does nothing.
class SystemBars {
public:
    virtual ~SystemBars() = default;
    // Navigation bar transparent with dark icons, status bar transparent with dark brightness.
    virtual void setNavStatus() {}
    // Navigation bar transparent with dark icons.
    virtual void setNavTransparent() {}
    // A short haptic pulse; the implementation honours the user's haptic-feedback setting.
    virtual void vibrate(const QList<int>& pattern, int intensity)
    {
        Q_UNUSED(pattern);
        Q_UNUSED(intensity);
    }
};

} // namespace ovra::ui
