/*
 * Checks the random string's length and alphabet, and that random names pair a listed colour with
 * a listed tree.
 */
#include <gtest/gtest.h>

#include "services/random_names.h"

#include <QRegularExpression>

using namespace ovra;

TEST(RandomString, LengthAndAlphabet)
{
    // Zero and negative lengths both give an empty string.
    EXPECT_EQ(getRandomString(0), QString());
    EXPECT_EQ(getRandomString(-3), QString());
    // Each of the 200 draws of length 6 must be exactly six ASCII letters or digits.
    const QRegularExpression alphabet("^[A-Za-z0-9]{6}$");
    for (int i = 0; i < 200; ++i)
        EXPECT_TRUE(alphabet.match(getRandomString(6)).hasMatch());
}

TEST(RandomName, ColourSpaceTree)
{
    const QStringList colours = {"Tart",     "Blue",     "Green",  "Yellow", "Fuchsia", "Olive",
                                 "Teal",     "Turquoise", "Brown", "Bisque", "Lavender",
                                 "Amethyst", "Azure",    "Sienna", "Misty",  "Floral",  "Rosy"};
    const QStringList trees = {"Butternut", "Hawthorn", "Pine",  "Oak", "Birch", "Spruce",
                               "Walnut",    "Willow",   "Maple", "Elm", "Aspen"};
    QSet<QString> seen;
    // 300 draws from 17 colours times 11 trees; each name must split on one space into exactly two
    // known words.
    for (int i = 0; i < 300; ++i) {
        const QStringList parts = generateRandomName().split(' ');
        ASSERT_EQ(parts.size(), 2);
        EXPECT_TRUE(colours.contains(parts[0])) << parts[0].toStdString();
        EXPECT_TRUE(trees.contains(parts[1])) << parts[1].toStdString();
        seen.insert(parts.join(' '));
    }
    EXPECT_GT(seen.size(), 50); // 187 combinations: a fixed seed would repeat one name
}
