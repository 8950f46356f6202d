#pragma once

#include <QColor>
#include <QVariantMap>

#include <optional>

namespace ovra {

// The colour roles a system-derived scheme replaces in the built-in themes.
struct ColorScheme {
    QColor primary, onPrimary, secondary, onSecondary, error, onError;
    QColor background, onBackground, surface, onSurface;

    // {primary: "#rrggbb", ...} with the role names the QML themes use.
    QVariantMap toVariantMap() const;
};

struct ColorSchemes {
    ColorScheme light;
    ColorScheme dark;
};

// Light and dark schemes from one accent colour: tonal palettes (primary, secondary, neutral,
// error) at the seed's hue, read at the tones of the Material 3 baseline roles.
ColorSchemes schemesFromAccent(const QColor& seed);

// Both schemes when the platform offers an accent palette and the user allows system colours
// ("USE_M3"); otherwise none, and the fixed themes apply.
std::optional<ColorSchemes> schemesFor(std::optional<quint32> accentArgb, bool useM3);

} // namespace ovra
