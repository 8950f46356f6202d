/*
 * Converts sRGB colours to hue, chroma and tone and back, and rotates hues for harmonisation.
 * Forward, a colour goes from sRGB to linear light to XYZ, then through CAM16 under one fixed set
 * of viewing conditions for hue and chroma, while tone is L* of the XYZ luminance. The way back
 * must respect the sRGB gamut, so colorFromHct bisects chroma and findByJ bisects CAM16 lightness,
 * converting each candidate to sRGB and keeping those that land close to the request. The viewing
 * conditions are built once on first use and shared by every conversion.
 */
#include "color_harmonizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace ovra::ui {
namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

// Rows give X, Y and Z from linear channels on a 0 to 100 scale, so white yields Y = 100.
constexpr Mat3 kSrgbToXyz{{{0.41233895, 0.35762064, 0.18051042},
                           {0.2126, 0.7152, 0.0722},
                           {0.01932141, 0.11916382, 0.95034478}}};
constexpr Mat3 kXyzToSrgb{{{3.2413774792388685, -1.5376652402851851, -0.49885366846268053},
                           {-0.9691452513005321, 1.8758853451067872, 0.04156585616912061},
                           {0.05562093689691305, -0.20395524564742123, 1.0571799111220335}}};
// Matrices into and out of the CAM16 RGB space where chromatic adaptation is applied.
constexpr Mat3 kXyzToCat16{{{0.401288, 0.650173, -0.051461},
                            {-0.250268, 1.204414, 0.045854},
                            {-0.002079, 0.048952, 0.953127}}};
constexpr Mat3 kCat16ToXyz{{{1.8620678, -1.0112547, 0.14918678},
                            {0.38752654, 0.62144744, -0.00897398},
                            {-0.01584150, -0.03412294, 1.0499644}}};
// Reference white on the same 0 to 100 scale as Y.
constexpr Vec3 kWhitePointD65{95.047, 100.0, 108.883};

Vec3 mul(const Mat3& m, const Vec3& v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

double sanitizeDegrees(double degrees)
{
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

double linearized(int channel)
{
    // Undoes the sRGB transfer curve, scaled to 0..100: channel 255 gives 100, 0 gives 0.
    const double normalized = channel / 255.0;
    return normalized <= 0.040449936 ? normalized / 12.92 * 100.0
                                     : std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

int delinearized(double linear)
{
    const double normalized = linear / 100.0;
    const double encoded = normalized <= 0.0031308 ? normalized * 12.92
                                                   : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    // Negative values take the linear branch and clip to 0; values brighter than white clip to
    // 255.
    return std::clamp(static_cast<int>(std::lround(encoded * 255.0)), 0, 255);
}

double labF(double t)
{
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    // CIELAB's cube-root curve with its linear segment near black; labInvF inverts it, so L* 50
    // maps back to Y of about 18.4.
    return t > e ? std::cbrt(t) : (kappa * t + 16.0) / 116.0;
}

double labInvF(double ft)
{
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    const double cubed = ft * ft * ft;
    return cubed > e ? cubed : (116.0 * ft - 16.0) / kappa;
}

double lstarFromY(double y) { return 116.0 * labF(y / 100.0) - 16.0; }
double yFromLstar(double lstar) { return 100.0 * labInvF((lstar + 16.0) / 116.0); }

Vec3 xyzFromColor(const QColor& color)
{
    return mul(kSrgbToXyz, {linearized(color.red()), linearized(color.green()), linearized(color.blue())});
}

QColor colorFromXyz(const Vec3& xyz)
{
    const Vec3 linear = mul(kXyzToSrgb, xyz);
    return QColor(delinearized(linear[0]), delinearized(linear[1]), delinearized(linear[2]));
}

// The default viewing conditions: sRGB white, average surround, a mid-grey background.
struct ViewingConditions {
    double n, aw, nbb, ncb, c, nc, fl, flRoot, z;
    Vec3 rgbD;

    static const ViewingConditions& standard()
    {
        static const ViewingConditions vc = make();
        return vc;
    }

    static ViewingConditions make()
    {
        // The background is L* 50 grey, so the adapting luminance is (200 / pi) * 0.184, about
        // 11.7.
        const double adaptingLuminance = (200.0 / std::numbers::pi) * yFromLstar(50.0) / 100.0;
        const double surround = 2.0;
        const Vec3 rgbW = mul(kXyzToCat16, kWhitePointD65);
        // Surround 2 gives f = 1.0, so c takes the upper branch: 0.59 + 0.1 * 1 = 0.69.
        const double f = 0.8 + surround / 10.0;
        const double c = f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0)
                                  : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
        // Degree of adaptation, clamped to [0, 1]; rgbD then scales each channel so the white
        // point gives equal responses.
        double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
        d = std::clamp(d, 0.0, 1.0);
        const Vec3 rgbD{d * (100.0 / rgbW[0]) + 1.0 - d, d * (100.0 / rgbW[1]) + 1.0 - d,
                        d * (100.0 / rgbW[2]) + 1.0 - d};
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        const double k4F = 1.0 - k4;
        const double fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
        // n is the background's relative luminance, about 0.184.
        const double n = yFromLstar(50.0) / kWhitePointD65[1];
        const double z = 1.48 + std::sqrt(n);
        const double nbb = 0.725 / std::pow(n, 0.2);
        Vec3 rgbA;
        for (int i = 0; i < 3; ++i) {
            const double af = std::pow(fl * rgbD[i] * rgbW[i] / 100.0, 0.42);
            rgbA[i] = 400.0 * af / (af + 27.13);
        }
        const double aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * nbb;
        // The values fill n, aw, nbb, ncb, c, nc, fl, flRoot, z and rgbD by position, so ncb
        // equals nbb and nc is f.
        return {n, aw, nbb, nbb, c, f, fl, std::pow(fl, 0.25), z, rgbD};
    }
};

struct Cam16 {
    double hue, chroma, j, jstar, astar, bstar;

    static Cam16 fromJch(double j, double chroma, double hue)
    {
        const auto& vc = ViewingConditions::standard();
        const double m = chroma * vc.flRoot;
        const double hueRad = hue * std::numbers::pi / 180.0;
        // J* and M* are the CAM16-UCS coordinates; astar and bstar split M* by hue so distance can
        // compare colours as points.
        const double jstar = (1.0 + 100.0 * 0.007) * j / (1.0 + 0.007 * j);
        const double mstar = 1.0 / 0.0228 * std::log1p(0.0228 * m);
        return {hue, chroma, j, jstar, mstar * std::cos(hueRad), mstar * std::sin(hueRad)};
    }

    static Cam16 fromXyz(const Vec3& xyz)
    {
        const auto& vc = ViewingConditions::standard();
        const Vec3 rgbC = mul(kXyzToCat16, xyz);
        Vec3 rgbA;
        for (int i = 0; i < 3; ++i) {
            const double d = vc.rgbD[i] * rgbC[i];
            const double af = std::pow(vc.fl * std::abs(d) / 100.0, 0.42);
            // The compression curve is applied to the magnitude and the sign restored, so negative
            // adapted responses stay negative.
            rgbA[i] = std::copysign(400.0 * af / (af + 27.13), d);
        }
        const double a = (11.0 * rgbA[0] - 12.0 * rgbA[1] + rgbA[2]) / 11.0;
        const double b = (rgbA[0] + rgbA[1] - 2.0 * rgbA[2]) / 9.0;
        const double u = (20.0 * rgbA[0] + 20.0 * rgbA[1] + 21.0 * rgbA[2]) / 20.0;
        const double p2 = (40.0 * rgbA[0] + 20.0 * rgbA[1] + rgbA[2]) / 20.0;
        const double hue = sanitizeDegrees(std::atan2(b, a) * 180.0 / std::numbers::pi);
        const double ac = p2 * vc.nbb;
        const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
        // Hues below 20.14 are shifted by 360 before the eccentricity term.
        const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
        const double eHue = 0.25 * (std::cos(huePrime * std::numbers::pi / 180.0 + 2.0) + 3.8);
        const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
        const double t = p1 * std::hypot(a, b) / (u + 0.305);
        const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
        // Passing through fromJch fills the UCS coordinates the same way for both constructors.
        return fromJch(j, alpha * std::sqrt(j / 100.0), hue);
    }

    static Cam16 fromColor(const QColor& color) { return fromXyz(xyzFromColor(color)); }

    QColor viewed() const
    {
        const auto& vc = ViewingConditions::standard();
        // Zero chroma or zero lightness gives alpha 0 and so t 0, which avoids dividing by sqrt(0)
        // for black.
        const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
        const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.n), 0.73), 1.0 / 0.9);
        const double hRad = hue * std::numbers::pi / 180.0;
        const double eHue = 0.25 * (std::cos(hRad + 2.0) + 3.8);
        const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
        const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
        const double p2 = ac / vc.nbb;
        const double hSin = std::sin(hRad);
        const double hCos = std::cos(hRad);
        // Recovers a and b at this hue from the lightness term p2 and t; rgbA then recombines p2,
        // a and b into the three adapted channels.
        const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
        const double a = gamma * hCos;
        const double b = gamma * hSin;
        const Vec3 rgbA{(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
                        (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
                        (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
        Vec3 rgbF;
        for (int i = 0; i < 3; ++i) {
            // Magnitudes are clamped at 0 before the inverse compression; the sign is restored
            // afterwards, and dividing by rgbD undoes the adaptation.
            const double base = std::max(0.0, 27.13 * std::abs(rgbA[i]) / (400.0 - std::abs(rgbA[i])));
            const double rgbC = std::copysign(100.0 / vc.fl * std::pow(base, 1.0 / 0.42), rgbA[i]);
            rgbF[i] = rgbC / vc.rgbD[i];
        }
        return colorFromXyz(mul(kCat16ToXyz, rgbF));
    }

    double distance(const Cam16& other) const
    {
        const double dJ = jstar - other.jstar;
        const double dA = astar - other.astar;
        const double dB = bstar - other.bstar;
        // Euclidean distance in CAM16-UCS, rescaled as 1.41 * d^0.63.
        return 1.41 * std::pow(std::sqrt(dJ * dJ + dA * dA + dB * dB), 0.63);
    }
};

double toneOf(const QColor& color) { return lstarFromY(xyzFromColor(color)[1]); }

QColor grayOfTone(double tone)
{
    const double y = yFromLstar(tone);
    // X and Z are scaled from Y by the white point, so the result is neutral.
    return colorFromXyz({y * kWhitePointD65[0] / 100.0, y, y * kWhitePointD65[2] / 100.0});
}

// The in-gamut colour of this hue and chroma whose tone is closest to `tone`, if one exists.
std::optional<Cam16> findByJ(double hue, double chroma, double tone)
{
    double low = 0.0;
    double high = 100.0;
    double bestDeltaL = 1000.0;
    double bestDeltaE = 1000.0;
    std::optional<Cam16> best;
    // Bisects J over [0, 100] until the interval is 0.01 wide, moving towards the target by
    // comparing the candidate's tone. A candidate counts only if its tone is within 0.2 of the
    // target and, converted back, it lies within distance 1 of the requested hue at its own J and
    // chroma, which rejects colours bent by clipping. A later candidate replaces an earlier one
    // when its distance is no larger.
    while (std::abs(low - high) > 0.01) {
        const double mid = low + (high - low) / 2.0;
        const QColor clipped = Cam16::fromJch(mid, chroma, hue).viewed();
        const double clippedTone = toneOf(clipped);
        const double deltaL = std::abs(tone - clippedTone);
        if (deltaL < 0.2) {
            const Cam16 camClipped = Cam16::fromColor(clipped);
            const double deltaE = camClipped.distance(Cam16::fromJch(camClipped.j, camClipped.chroma, hue));
            if (deltaE <= 1.0 && deltaE <= bestDeltaE) {
                bestDeltaL = deltaL;
                bestDeltaE = deltaE;
                best = camClipped;
            }
        }
        // Only an exact match on both tone and distance ends the search early.
        if (bestDeltaL == 0.0 && bestDeltaE == 0.0)
            break;
        if (clippedTone < tone)
            low = mid;
        else
            high = mid;
    }
    return best;
}

} // namespace

Hct hctFromColor(const QColor& color)
{
    const Cam16 cam = Cam16::fromColor(color);
    return {cam.hue, cam.chroma, toneOf(color)};
}

QColor colorFromHct(const Hct& hct)
{
    // Chroma below 1, and tones that round to 0 or 100, give a neutral grey of that tone without
    // searching.
    if (hct.chroma < 1.0 || std::round(hct.tone) <= 0.0 || std::round(hct.tone) >= 100.0)
        return grayOfTone(hct.tone);
    const double hue = sanitizeDegrees(hct.hue);
    // Bisect the chroma: the requested one may lie outside the sRGB gamut at this tone.
    double high = hct.chroma;
    double low = 0.0;
    double mid = hct.chroma;
    bool firstLoop = true;
    std::optional<Cam16> answer;
    // The first pass tries the full chroma and returns at once if it fits. Otherwise chroma is
    // bisected between 0 and the request until the range is narrower than 0.4, keeping the highest
    // chroma found to fit. For a request of 60 that fails, the next tries are 30, then 45 or 15,
    // and so on.
    while (std::abs(low - high) >= 0.4) {
        const std::optional<Cam16> candidate = findByJ(hue, mid, hct.tone);
        if (firstLoop) {
            if (candidate)
                return candidate->viewed();
            firstLoop = false;
        } else if (candidate) {
            answer = candidate;
            low = mid;
        } else {
            high = mid;
        }
        mid = low + (high - low) / 2.0;
    }
    // When no chroma fits, a grey of the requested tone is returned.
    return answer ? answer->viewed() : grayOfTone(hct.tone);
}

QColor harmonize(const QColor& design, const QColor& source)
{
    const Hct from = hctFromColor(design);
    const Hct to = hctFromColor(source);
    // Shortest angle between the hues, in [0, 180]. From hue 350 to 20: |330 - 180| = 150, so 30
    // degrees; the rotation is min(15, 15) = 15, and since 20 - 350 wraps to 30, at most 180, the
    // turn is positive, giving hue 5.
    const double difference = 180.0 - std::abs(std::abs(from.hue - to.hue) - 180.0);
    const double rotation = std::min(difference * 0.5, 15.0);
    const double direction = sanitizeDegrees(to.hue - from.hue) <= 180.0 ? 1.0 : -1.0;
    QColor out = colorFromHct({sanitizeDegrees(from.hue + rotation * direction), from.chroma, from.tone});
    // colorFromHct yields opaque colours, so the design's alpha is copied back.
    out.setAlpha(design.alpha());
    return out;
}

} // namespace ovra::ui
