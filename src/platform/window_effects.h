#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace ovra {

enum class WindowEffectKind { Mica, Acrylic, Sidebar };

// The desktop window-material facility (Windows and macOS). Requests that take a `done`
// complete asynchronously; an empty `done` means nobody waits for the request.
class WindowEffects {
public:
    using Done = std::function<void()>;

    virtual ~WindowEffects() = default;

    virtual void initialize(Done done) = 0;
    // tint is ARGB.
    virtual void setEffect(WindowEffectKind kind, quint32 tint, bool dark, Done done) = 0;
    virtual void showWindowControls() = 0;
    // macOS title bar: content under the title bar, no title text, a transparent bar.
    virtual void enableFullSizeContentView() = 0;
    virtual void hideTitle() = 0;
    virtual void makeTitlebarTransparent() = 0;
};

QString windowEffectText(WindowEffectKind kind);

} // namespace ovra
