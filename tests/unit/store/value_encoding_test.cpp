/*
 * Checks the binary value encoding on its own. BinaryWriter turns a Value into bytes and
 * BinaryReader reads one back, with no registry, since no record values are involved here. Every
 * kind must round-trip, and every truncation must fail with the same short-input message.
 * Corrupted lengths, unknown markers, bad booleans and excessive nesting must be refused with a
 * StoreError. The tests also pin the little-endian, length-prefixed UTF-8 layout, the kind checks
 * of the Value accessors and which type ids AdapterRegistry accepts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/adapter_registry.h"
#include "store/binary_reader.h"
#include "store/binary_writer.h"
#include "store/store_error.h"
#include "store/value.h"

#include <cmath>
#include <limits>

using namespace ovra::store;
using ::testing::HasSubstr;

namespace {

QByteArray encode(const Value& value)
{
    BinaryWriter writer;
    writer.writeValue(value);
    return writer.data();
}

// Fails the test on trailing bytes, so a reader that stops short of the end is caught.
Value decode(const QByteArray& bytes)
{
    BinaryReader reader(bytes);
    Value value = reader.readValue();
    EXPECT_TRUE(reader.atEnd());
    return value;
}

std::string errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const StoreError& error) {
        return error.what();
    }
    return "no error";
}

// One value of every non-record kind, including edge cases: empty text and containers, the qint64
// limits, infinity, a leap day, a date before 1970, and a list that nests a list and a map.
QList<Value> everyKind()
{
    QMap<QString, QString> trusted{{"0f1e-ü", "Grüße aus Köln"}, {"id-2", ""}};
    return {
        Value::fromText(""),
        Value::fromText("plain"),
        Value::fromText(QString::fromUtf8("Grüße, 日本語, emoji 🚀")),
        Value::fromBool(true),
        Value::fromBool(false),
        Value::fromInteger(0),
        Value::fromInteger(std::numeric_limits<qint64>::min()),
        Value::fromInteger(std::numeric_limits<qint64>::max()),
        Value::fromDouble(-0.5),
        Value::fromDouble(std::numeric_limits<double>::infinity()),
        Value::fromDateTime(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 123))),
        Value::fromDateTime(QDateTime(QDate(1969, 7, 20), QTime(20, 17), Qt::UTC)),
        Value::fromTextMap({}),
        Value::fromTextMap(trusted),
        Value::fromList({}),
        Value::fromStringList({"192.168.1.4", QString::fromUtf8("ünïcode")}),
        Value::fromList({Value::fromBool(true), Value::fromList({Value::fromInteger(7)}),
                         Value::fromTextMap(trusted)}),
    };
}

} // namespace

TEST(ValueEncoding, EveryKindRoundTrips)
{
    for (const Value& value : everyKind()) {
        const Value back = decode(encode(value));
        EXPECT_TRUE(back == value) << value.kindName().toStdString();
        EXPECT_EQ(back.kind(), value.kind());
    }
}

TEST(ValueEncoding, DateTimeReadsBackAsLocalTimeOfTheSameInstant)
{
    const QDateTime utc(QDate(2023, 12, 31), QTime(22, 30, 0, 5), Qt::UTC);
    // The instant survives to the millisecond, but the time spec does not: a UTC value comes back
    // as local time with the same milliseconds since the epoch.
    const QDateTime back = decode(encode(Value::fromDateTime(utc))).dateTime();
    EXPECT_EQ(back.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(back.toMSecsSinceEpoch(), utc.toMSecsSinceEpoch());
}

TEST(ValueEncoding, InvalidDateTimeIsRefused)
{
    // An invalid QDateTime is refused when the Value is built, before any writing.
    EXPECT_THROW(Value::fromDateTime(QDateTime()), StoreError);
}

TEST(ValueEncoding, EveryTruncationFailsWithNotEnoughBytes)
{
    for (const Value& value : everyKind()) {
        const QByteArray bytes = encode(value);
        // Cuts each encoding at every length from 0 up to one byte short, so every proper prefix,
        // including the empty one, must fail the same way.
        for (qsizetype length = 0; length < bytes.size(); ++length) {
            EXPECT_EQ(errorOf([&] { BinaryReader(bytes.left(length)).readValue(); }),
                      kNotEnoughBytes)
                << value.kindName().toStdString() << " cut to " << length;
        }
    }
}

TEST(ValueEncoding, HugeStoredLengthsFailWithoutAllocating)
{
    // A corrupted length or count must not make the reader reserve gigabytes.
    const QByteArray cases[] = {
        QByteArray::fromHex("01ffffffff41"),   // text of 4 GiB
        QByteArray::fromHex("07ffffffff01"),   // list of 4 G elements
        QByteArray::fromHex("06ffffff7f00"),   // map of 2 G entries
    };
    // Each stored length or count is far larger than the bytes that follow it, and the reader must
    // answer with the short-input error.
    for (const QByteArray& bytes : cases)
        EXPECT_EQ(errorOf([&] { BinaryReader(bytes).readValue(); }), kNotEnoughBytes) << bytes.toHex().toStdString();
}

TEST(ValueEncoding, UnknownMarkersAndBadBooleansAreRefused)
{
    // Markers 0 and 31 are not value kinds. 2c (44) lies in the range the registry accepts for
    // records but has no adapter in this reader, so it gives a type id error instead.
    EXPECT_THAT(errorOf([] { BinaryReader(QByteArray::fromHex("00")).readValue(); }),
                HasSubstr("Unknown value marker 0"));
    EXPECT_THAT(errorOf([] { BinaryReader(QByteArray::fromHex("1f")).readValue(); }),
                HasSubstr("Unknown value marker 31"));
    EXPECT_THAT(errorOf([] { BinaryReader(QByteArray::fromHex("0202")).readValue(); }),
                HasSubstr("Invalid boolean"));
    // A record marker with nothing registered under it.
    EXPECT_THAT(errorOf([] { BinaryReader(QByteArray::fromHex("2c00")).readValue(); }),
                HasSubstr("type id 44"));
}

TEST(ValueEncoding, DeepNestingIsRefusedNotRecursedInto)
{
    // Each 0701000000 is a list of one element whose element is the next list, so 100,000 repeats
    // ask for that depth of nesting.
    QByteArray bytes;
    for (int i = 0; i < 100000; ++i)
        bytes.append(QByteArray::fromHex("0701000000"));
    EXPECT_THAT(errorOf([&] { BinaryReader(bytes).readValue(); }), HasSubstr("nested too deeply"));

    // kMaxNestingDepth - 1 lists around one boolean stay within the limit and must decode.
    QByteArray allowed;
    for (int i = 0; i < BinaryReader::kMaxNestingDepth - 1; ++i)
        allowed.append(QByteArray::fromHex("0701000000"));
    allowed.append(QByteArray::fromHex("0201"));
    EXPECT_NO_THROW(decode(allowed));
}

TEST(ValueEncoding, LayoutIsLittleEndianWithLengthPrefixedUtf8)
{
    // é is two UTF-8 bytes, so the text marker is followed by the length 2 as four little-endian
    // bytes, then c3 a9. 258 is 0x102 and appears as 02 01 at the start of a fixed eight-byte
    // integer.
    EXPECT_EQ(encode(Value::fromText(QString::fromUtf8("é"))).toHex(), "0102000000c3a9");
    EXPECT_EQ(encode(Value::fromInteger(258)).toHex(), "030201000000000000");
    EXPECT_EQ(encode(Value::fromStringList({"a"})).toHex(), "07010000000101000000" "61");
}

TEST(Value, AccessorsCheckTheKind)
{
    // An accessor throws when the Value holds another kind, and the message names both the
    // expected and the found kind.
    const Value text = Value::fromText("x");
    EXPECT_THAT(errorOf([&] { text.boolean(); }), HasSubstr("Expected a boolean value but found a text value"));
    EXPECT_THROW(text.list(), StoreError);
    EXPECT_THROW(Value::fromBool(true).text(), StoreError);
    EXPECT_THROW(Value::fromInteger(1).number(), StoreError);
    EXPECT_THROW(Value::fromTextMap({}).record(), StoreError);

    // A list counts as a string list only when every element is text. The empty list qualifies.
    const Value mixed = Value::fromList({Value::fromText("a"), Value::fromInteger(2)});
    EXPECT_FALSE(mixed.isStringList());
    EXPECT_THROW(mixed.toStringList(), StoreError);
    EXPECT_TRUE(Value::fromList({}).isStringList());
    EXPECT_EQ(Value::fromStringList({"a", "b"}).toStringList(), QStringList({"a", "b"}));
}

TEST(AdapterRegistry, RefusesDuplicateAndReservedTypeIds)
{
    // A minimal adapter whose type id is chosen per instance, so the registry's id checks run
    // without real records.
    struct Adapter : RecordAdapter {
        explicit Adapter(int id) : id(id) {}
        int typeId() const override { return id; }
        std::shared_ptr<const Record> read(BinaryReader&) const override { return nullptr; }
        void write(BinaryWriter&, const Record&) const override {}
        int id;
    };
    AdapterRegistry registry;
    registry.add(std::make_shared<Adapter>(44));
    EXPECT_THAT(errorOf([&] { registry.add(std::make_shared<Adapter>(44)); }),
                HasSubstr("already registered"));
    // Each id tried at or below 31, as well as 256 and -1, is refused. 32 and 255 register, so
    // they bound the accepted range.
    for (int id : {0, 1, 7, 31, 256, -1})
        EXPECT_THROW(registry.add(std::make_shared<Adapter>(id)), StoreError) << id;
    registry.add(std::make_shared<Adapter>(32));
    registry.add(std::make_shared<Adapter>(255));
    EXPECT_TRUE(registry.contains(32));
    EXPECT_FALSE(registry.contains(31));
}
