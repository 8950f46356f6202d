/*
 * Builds light and dark colour schemes from one seed colour. The seed is turned into hue, chroma
 * and tone, four tonal palettes are made from it, and each colour role is read from one palette at
 * a fixed tone. schemesFor applies these schemes only when an accent is given and the flag allows
 * it. toVariantMap turns a finished scheme into hex strings for QML.
 */
#include "ui/theme_schemes.h"

#include "color_harmonizer.h"

#include <algorithm>

namespace ovra {

namespace {

// A hue and chroma pair that yields colours differing only in tone, each one computed by
// ui::colorFromHct.
class TonalPalette {
public:
    TonalPalette(double hue, double chroma) : m_hue(hue), m_chroma(chroma) {}
    QColor tone(double t) const { return ui::colorFromHct({m_hue, m_chroma, t}); }

private:
    double m_hue;
    double m_chroma;
};

struct Palettes {
    TonalPalette primary;
    TonalPalette secondary;
    TonalPalette neutral;
    TonalPalette error;
};

Palettes palettesFor(const QColor& seed)
{
    // Only the seed's hue and chroma are used; its tone plays no part in any palette.
    const ui::Hct hct = ui::hctFromColor(seed);
    // Chroma floors and ceilings of the Material "tonal spot" scheme: colourful accents, calm
    // neutrals, a red error whatever the seed.
    return Palettes{TonalPalette(hct.hue, std::max(48.0, hct.chroma)),
                    TonalPalette(hct.hue, 16.0),
                    TonalPalette(hct.hue, 4.0),
                    TonalPalette(25.0, 84.0)};
}

} // namespace

QVariantMap ColorScheme::toVariantMap() const
{
    // HexRgb drops alpha, so every role becomes "#rrggbb" whatever the seed's alpha was.
    auto name = [](const QColor& c) { return c.name(QColor::HexRgb); };
    return {{QStringLiteral("primary"), name(primary)},
            {QStringLiteral("onPrimary"), name(onPrimary)},
            {QStringLiteral("secondary"), name(secondary)},
            {QStringLiteral("onSecondary"), name(onSecondary)},
            {QStringLiteral("error"), name(error)},
            {QStringLiteral("onError"), name(onError)},
            {QStringLiteral("background"), name(background)},
            {QStringLiteral("onBackground"), name(onBackground)},
            {QStringLiteral("surface"), name(surface)},
            {QStringLiteral("onSurface"), name(onSurface)}};
}

ColorSchemes schemesFromAccent(const QColor& seed)
{
    const Palettes p = palettesFor(seed);
    // Light roles: accents at tone 40 with their on-colours at 100, background 99, surface 94, and
    // text on both at 10.
    ColorScheme light{p.primary.tone(40), p.primary.tone(100), p.secondary.tone(40),
                      p.secondary.tone(100), p.error.tone(40), p.error.tone(100),
                      p.neutral.tone(99), p.neutral.tone(10), p.neutral.tone(94),
                      p.neutral.tone(10)};
    // Dark roles mirror the light ones: accents at 80 on 20, background 6, surface 12, and text at
    // 90.
    ColorScheme dark{p.primary.tone(80), p.primary.tone(20), p.secondary.tone(80),
                     p.secondary.tone(20), p.error.tone(80), p.error.tone(20),
                     p.neutral.tone(6), p.neutral.tone(90), p.neutral.tone(12),
                     p.neutral.tone(90)};
    return {light, dark};
}

std::optional<ColorSchemes> schemesFor(std::optional<quint32> accentArgb, bool useM3)
{
    // A missing accent or a false flag gives no schemes; both are needed.
    if (!accentArgb || !useM3)
        return std::nullopt;
    // The quint32 is read as a QRgb, that is 0xAARRGGBB.
    return schemesFromAccent(QColor::fromRgba(*accentArgb));
}

} // namespace ovra
