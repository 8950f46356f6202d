/*
 * Tests the binary record adapters for broadcast devices and groups through a registry that
 * BinaryWriter and BinaryReader consult. Expected bodies are built by hand, so each byte of the
 * layout is pinned down. A record is a type id byte (44 for a device, 45 for a group), then a
 * field count byte, then that many pairs of slot number and value. Decoding must fail with a
 * StoreError on short, missing or ill-typed slots, and it must tolerate unknown and repeated
 * slots. Encoding a group also needs the device adapter registered.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "models/broadcast_device.h"
#include "models/broadcast_group.h"
#include "store/adapter_registry.h"
#include "store/binary_reader.h"
#include "store/binary_writer.h"
#include "models/broadcast_device_adapter.h"
#include "models/broadcast_group_adapter.h"
#include "store/store_error.h"
#include "store/value_marker.h"

using namespace ovra::store;
using ovra::models::BroadcastDevice;
using ovra::models::BroadcastGroup;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Each test gets a fresh registry holding both adapters. A group writes its members as device
// records and fails to encode without the device adapter.
class BroadcastAdapters : public ::testing::Test {
protected:
    BroadcastAdapters()
    {
        registry.add(std::make_shared<BroadcastDeviceAdapter>());
        registry.add(std::make_shared<BroadcastGroupAdapter>());
    }

    QByteArray encode(const Value& value) const
    {
        BinaryWriter writer(&registry);
        writer.writeValue(value);
        return writer.data();
    }

    // Fails the test if bytes remain after one value, so an adapter that stops early is caught
    // even when the value it returns looks right.
    Value decode(const QByteArray& bytes) const
    {
        BinaryReader reader(bytes, &registry);
        Value value = reader.readValue();
        EXPECT_TRUE(reader.atEnd());
        return value;
    }

    // Returns the StoreError message, or "no error" when nothing was thrown. An expected failure
    // that never happens therefore shows up as a mismatched string.
    std::string decodeError(const QByteArray& bytes) const
    {
        try {
            decode(bytes);
        } catch (const StoreError& error) {
            return error.what();
        }
        return "no error";
    }

    // Hand-built pieces of a record body, so the tests state the layout byte by byte.
    static QByteArray byte(int b) { return QByteArray(1, static_cast<char>(b)); }
    // The writer has no registry, which is enough for a text value. The result carries the text
    // marker and length prefix exactly as they appear inside a record body.
    static QByteArray text(const QString& s)
    {
        BinaryWriter writer;
        writer.writeValue(Value::fromText(s));
        return writer.data();
    }

    AdapterRegistry registry;
};

// Fixed sample devices. The second name holds a non-ASCII letter, so record fields go through
// UTF-8 encoding.
const BroadcastDevice kLaptop("Teal Maple", "192.168.1.20", "5d0f3c1e-0000-4000-8000-000000000001");
const BroadcastDevice kPhone(QString::fromUtf8("Jürgens Telefon"), "192.168.1.21", "id-2");

} // namespace

TEST_F(BroadcastAdapters, DeviceBodyIsCountThenSlotsZeroOneTwoAsTexts)
{
    // Slots 0, 1 and 2 hold name, ip and id in that order, each written as a full text value.
    const QByteArray expected = byte(44) + byte(3) + byte(0) + text(kLaptop.name()) + byte(1)
                                + text(kLaptop.ip()) + byte(2) + text(kLaptop.id());
    EXPECT_EQ(encode(Value::fromRecord(std::make_shared<BroadcastDevice>(kLaptop))).toHex(),
              expected.toHex());
}

TEST_F(BroadcastAdapters, GroupBodyIsNameSlotThenMemberListOfDeviceRecords)
{
    const BroadcastGroup group("Office", {kLaptop});
    const QByteArray device = byte(44) + byte(3) + byte(0) + text(kLaptop.name()) + byte(1)
                              + text(kLaptop.ip()) + byte(2) + text(kLaptop.id());
    // The member list is the list marker, then a four-byte element count of 1 in little-endian
    // order. Each device follows as a complete nested record with its own type byte 44.
    const QByteArray expected = byte(45) + byte(2) + byte(0) + text("Office") + byte(1)
                                + byte(static_cast<int>(ValueMarker::List)) + QByteArray::fromHex("01000000")
                                + device;
    EXPECT_EQ(encode(Value::fromRecord(std::make_shared<BroadcastGroup>(group))).toHex(),
              expected.toHex());
}

TEST_F(BroadcastAdapters, GroupsRoundTripIncludingAnEmptyMemberList)
{
    // The first group checks that a member count of zero round-trips. The second name needs a
    // surrogate pair for the emoji, which tests conversion to and from UTF-8.
    const BroadcastGroup groups[] = {
        BroadcastGroup("Nobody yet", {}),
        BroadcastGroup(QString::fromUtf8("Wohnzimmer 🏠"), {kLaptop, kPhone}),
    };
    for (const BroadcastGroup& group : groups) {
        const Value back = decode(encode(Value::fromRecord(std::make_shared<BroadcastGroup>(group))));
        const auto read = back.recordAs<BroadcastGroup>();
        EXPECT_EQ(*read, group);
        EXPECT_EQ(read->members().size(), group.members().size());
    }
}

TEST_F(BroadcastAdapters, BodyShorterThanItsFieldCountFailsWithNotEnoughBytes)
{
    // Says three fields, holds two.
    const QByteArray twoOfThree = byte(44) + byte(3) + byte(0) + text("a") + byte(1) + text("b");
    // The reader runs out of bytes while expecting the third slot number. The error is therefore
    // the generic short-input message, not a type error.
    EXPECT_EQ(decodeError(twoOfThree), kNotEnoughBytes);
    const QByteArray groupWithoutMembers = byte(45) + byte(2) + byte(0) + text("g");
    EXPECT_EQ(decodeError(groupWithoutMembers), kNotEnoughBytes);
}

TEST_F(BroadcastAdapters, LaterDuplicateSlotWinsAndUnknownSlotsAreIgnored)
{
    BinaryWriter number;
    number.writeValue(Value::fromInteger(99));
    // A count of 6 covers all six slot pairs. Slot 0 appears twice, and the later "new name"
    // replaces "old name". Slots 9 and 200 are skipped even though one of them holds an integer.
    const QByteArray body = byte(44) + byte(6) + byte(0) + text("old name") + byte(1) + text("ip")
                            + byte(9) + number.data() + byte(2) + text("id") + byte(0)
                            + text("new name") + byte(200) + text("future field");
    EXPECT_EQ(*decode(body).recordAs<BroadcastDevice>(), BroadcastDevice("new name", "ip", "id"));
}

TEST_F(BroadcastAdapters, MissingOrIllTypedRequiredSlotIsATypeError)
{
    BinaryWriter number;
    number.writeValue(Value::fromInteger(1));
    // The first body lacks slot 1 entirely. The second puts an integer in slot 1 instead of text.
    // Both errors must name field 1.
    const QByteArray deviceCases[] = {
        byte(44) + byte(2) + byte(0) + text("a") + byte(2) + text("c"),             // slot 1 missing
        byte(44) + byte(3) + byte(0) + text("a") + byte(1) + number.data() + byte(2) + text("c"),
    };
    for (const QByteArray& body : deviceCases)
        EXPECT_THAT(decodeError(body), StartsWith("Type error: BroadcastDevice field 1")) << body.toHex().toStdString();

    // Group cases: members given as text instead of a list, the name slot missing, and a list of
    // texts instead of device records.
    const QByteArray groupCases[] = {
        byte(45) + byte(2) + byte(0) + text("g") + byte(1) + text("not a list"),
        byte(45) + byte(1) + byte(1) + encode(Value::fromList({})),               // name missing
        byte(45) + byte(2) + byte(0) + text("g") + byte(1) + encode(Value::fromStringList({"x"})),
    };
    for (const QByteArray& body : groupCases)
        EXPECT_THAT(decodeError(body), StartsWith("Type error: BroadcastGroup")) << body.toHex().toStdString();
}

TEST_F(BroadcastAdapters, WritingAGroupNeedsTheDeviceAdapter)
{
    // Only the group adapter is registered here, so writing the nested device member must throw.
    AdapterRegistry groupOnly;
    groupOnly.add(std::make_shared<BroadcastGroupAdapter>());
    BinaryWriter writer(&groupOnly);
    EXPECT_THROW(writer.writeValue(Value::fromRecord(std::make_shared<BroadcastGroup>(
                     BroadcastGroup("g", {kLaptop})))),
                 StoreError);
}

TEST_F(BroadcastAdapters, AnAdapterRefusesToWriteAnotherRecord)
{
    BinaryWriter writer(&registry);
    // Each adapter checks the concrete record type it is handed and throws instead of writing a
    // body of the wrong shape.
    EXPECT_THROW(BroadcastDeviceAdapter().write(writer, BroadcastGroup("g", {})), StoreError);
    EXPECT_THROW(BroadcastGroupAdapter().write(writer, kLaptop), StoreError);
}

// Adapter equality depends only on the adapter kind. Both std::hash and qHash return the type id
// itself, so separate instances of one adapter give the same key.
TEST(RecordAdapterIdentity, EqualByAdapterKindHashedByTypeId)
{
    const BroadcastDeviceAdapter device1, device2;
    const BroadcastGroupAdapter group;
    EXPECT_TRUE(device1 == device2);
    EXPECT_FALSE(device1 == group);
    EXPECT_EQ(std::hash<RecordAdapter>()(device1), 44u);
    EXPECT_EQ(std::hash<RecordAdapter>()(group), 45u);
    EXPECT_EQ(qHash(group), 45u);
}

// equals compares every field, including group members. It returns false across record types
// instead of throwing.
TEST(BroadcastRecords, EqualityComparesEveryField)
{
    EXPECT_TRUE(kLaptop.equals(BroadcastDevice(kLaptop)));
    EXPECT_FALSE(kLaptop.equals(kPhone));
    EXPECT_FALSE(kLaptop.equals(BroadcastGroup("g", {})));
    EXPECT_FALSE(BroadcastGroup("g", {kLaptop}).equals(BroadcastGroup("g", {kPhone})));
    EXPECT_FALSE(BroadcastGroup("g", {}).equals(BroadcastGroup("h", {})));
}
