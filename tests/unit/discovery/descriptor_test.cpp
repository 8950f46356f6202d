/*
 * Tests the discovery descriptor, a UTF-8 line "name | ip | platform | id". toWire and parse
 * round-trip, and parse accepts only well-formed lines. decode refuses chunks longer than
 * kMaxDescriptorBytes. isOwnDevice compares two ids only by the text after their last dash.
 */
#include <gtest/gtest.h>

#include "core/discovery/descriptor.h"
#include "core/discovery/discovery_limits.h"

using namespace ovra;
using namespace ovra::discovery;

TEST(Descriptor, WireFormatRoundTripsAndMapsFieldsToTheDevice)
{
    const Descriptor d{"Ann's Laptop", "192.168.1.20", "Linux", "6f1c-4a2b-9d3e11aa22bb"};
    EXPECT_EQ(d.toWire(), QByteArray("Ann's Laptop | 192.168.1.20 | Linux | 6f1c-4a2b-9d3e11aa22bb"));
    EXPECT_EQ(Descriptor::parse(d.toWire()), d);
    // Device fields are name, ip, id, platform: the descriptor's 1, 2, 4, 3.
    EXPECT_EQ(d.toDevice(), (OvraDevice{"Ann's Laptop", "192.168.1.20", "6f1c-4a2b-9d3e11aa22bb", "Linux"}));
}

TEST(Descriptor, OnlyWellFormedDescriptorsParse)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        bool valid;
    };
    // A line is valid only if it has exactly four fields split by " | ", complete UTF-8 with no
    // control characters or line ends, a dotted four-part IPv4 address with each part at most 255,
    // and a non-empty id. Only the name may be empty.
    const Case cases[] = {
        {"plain", "Pixel | 10.0.0.7 | Android | a-b-c", true},
        {"unicode name", "Zoë’s 📱 | 10.0.0.7 | iOS | a-b-c", true},
        {"empty name is still a name", " | 10.0.0.7 | iOS | a-b-c", true},
        {"three fields", "Pixel | 10.0.0.7 | Android", false},
        {"one field", "hello", false},
        {"empty", "", false},
        {"five fields", "Pi | xel | 10.0.0.7 | Android | a-b-c", false},
        {"separator without spaces", "Pixel|10.0.0.7|Android|a-b-c", false},
        {"invalid UTF-8", "Pixel\xff\xfe | 10.0.0.7 | Android | a-b-c", false},
        {"truncated UTF-8", "Pixel | 10.0.0.7 | Android | a-b-\xe2\x82", false},
        {"empty id", "Pixel | 10.0.0.7 | Android | ", false},
        {"ip not an address", "Pixel | ../../x | Android | a-b-c", false},
        {"ip out of range", "Pixel | 10.0.0.256 | Android | a-b-c", false},
        {"ip short form", "Pixel | 10.7 | Android | a-b-c", false},
        {"ipv6", "Pixel | fe80::1 | Android | a-b-c", false},
        {"line end", "Pixel | 10.0.0.7 | Android | a-b-c\n", false},
        {"control character", "Pi\x01xel | 10.0.0.7 | Android | a-b-c", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Descriptor::parse(c.bytes).has_value(), c.valid) << c.what;
}

TEST(Descriptor, OversizedChunkIsNotDecoded)
{
    const QByteArray name(kMaxDescriptorBytes, 'x');
    // The name alone fills the limit, so the whole line is over it and decode returns nothing.
    EXPECT_FALSE(Descriptor::decode(name + " | 10.0.0.7 | Android | a-b-c").has_value());
    // A chunk of exactly the limit still yields a value even though it has no separators, so the
    // bound is inclusive and decode does not require the four fields.
    EXPECT_TRUE(Descriptor::decode(QByteArray(kMaxDescriptorBytes, 'x')).has_value());
}

TEST(Descriptor, OwnDeviceComparesTheLastIdGroupOnly)
{
    struct Case {
        QString peer;
        QString own;
        bool own_device;
    };
    // Only the last dash group is compared. An id with no dash is compared whole, so "x-nodash",
    // whose last group is "nodash", matches "nodash".
    const Case cases[] = {
        {"0a1b2c3d-1111-4222-8333-9f8e7d6c5b4a", "0a1b2c3d-1111-4222-8333-9f8e7d6c5b4a", true},
        // Another id whose last group matches counts as the own device.
        {"ffffffff-0000-4000-8000-9f8e7d6c5b4a", "0a1b2c3d-1111-4222-8333-9f8e7d6c5b4a", true},
        {"0a1b2c3d-1111-4222-8333-000000000000", "0a1b2c3d-1111-4222-8333-9f8e7d6c5b4a", false},
        {"nodash", "nodash", true},
        {"nodash", "x-nodash", true},
        {"null", "0a1b2c3d-1111-4222-8333-9f8e7d6c5b4a", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isOwnDevice(c.peer, c.own), c.own_device) << c.peer.toStdString();
}
