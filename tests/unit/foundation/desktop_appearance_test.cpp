#include "platform/linux/desktop_appearance.h"

#include <QDBusVariant>
#include <gtest/gtest.h>

namespace ovra {
namespace {

QVariant wrapped(const QVariant& value, int depth)
{
    QVariant v = value;
    for (int i = 0; i < depth; ++i)
        v = QVariant::fromValue(QDBusVariant(v));
    return v;
}

struct SchemeCase {
    const char* name;
    QVariant value;
    std::optional<bool> dark;
};

// The portal's Read() answers a variant of a variant; SettingChanged carries one variant.
TEST(DesktopAppearance, ColorSchemeValuesMapToDarkOrLight)
{
    const SchemeCase cases[] = {
        {"prefer dark, as Read answers", wrapped(QVariant(uint(1)), 2), true},
        {"prefer dark, as SettingChanged carries", wrapped(QVariant(uint(1)), 1), true},
        {"prefer light", wrapped(QVariant(uint(2)), 2), false},
        {"no preference is light", wrapped(QVariant(uint(0)), 2), false},
        {"an int from a lax portal", wrapped(QVariant(int(1)), 1), true},
        {"unknown number", wrapped(QVariant(uint(7)), 2), std::nullopt},
        {"a text", wrapped(QVariant(QStringLiteral("dark")), 2), std::nullopt},
        {"nothing", QVariant(), std::nullopt},
        {"wrapped without end", wrapped(QVariant(uint(1)), 50), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopAppearance::darkFromColorScheme(c.value), c.dark) << c.name;
}

TEST(DesktopAppearance, StaysLightWithoutAPortal)
{
    // The unit tests run with no session bus worth asking: nothing answers, nothing changes.
    DesktopAppearance appearance;
    appearance.start();
    appearance.start();
    EXPECT_FALSE(appearance.prefersDark());
}

} // namespace
} // namespace ovra
