#pragma once

#include <QColor>

namespace ovra::ui {

// Hue, chroma and tone of a colour in the CAM16/L* space the Material colour utilities use.
struct Hct {
    double hue = 0;    // degrees, [0, 360)
    double chroma = 0; // CAM16 chroma
    double tone = 0;   // L*, [0, 100]
};

Hct hctFromColor(const QColor& color);

// The sRGB colour closest to the given hue and tone with at most the given chroma (chroma is
// reduced until the colour fits the sRGB gamut).
QColor colorFromHct(const Hct& hct);

// Material colour harmonisation: turns `design`'s hue towards `source`'s hue by half their
// difference, at most 15 degrees, keeping its chroma and tone. Accent colours stay recognisable
// while fitting a scheme derived from a system palette.
QColor harmonize(const QColor& design, const QColor& source);

} // namespace ovra::ui
