/*
 * Tests the text wire format "kind // body" and the chunk assembler built on it. decode splits at
 * the first " // " and reads UTF-8 leniently. encode and pingMessage produce the same shape.
 * MessageAssembler buffers appended chunks up to a byte limit and decodes only in finish, so a
 * split inside the separator or a multi-byte character does no harm, and an overflow discards the
 * whole message.
 */
#include <gtest/gtest.h>

#include "core/network/message_assembler.h"
#include "core/network/message_format.h"

#include <QList>

using namespace ovra;
using message::Message;

namespace {

struct DecodeCase {
    const char* name;
    QByteArray bytes;
    std::optional<Message> expected;
};

} // namespace

TEST(MessageFormat, DecodeTable)
{
    // Each row pairs raw bytes with the expected result. nullopt means decode rejects the bytes,
    // as with no exact " // " separator or no bytes at all. A later separator only cuts the body
    // short: "a // b // c" yields "a".
    const QList<DecodeCase> cases = {
        {"text share", "TEXT_SHARE // Alice | hello", Message{"TEXT_SHARE", "Alice | hello"}},
        {"separator inside the body cuts it", "TEXT_SHARE // Bob | a // b // c",
         Message{"TEXT_SHARE", "Bob | a"}},
        {"probe", "PING // PING", Message{"PING", "PING"}},
        {"empty kind and body", " // ", Message{"", ""}},
        {"empty connection", "", std::nullopt},
        {"no separator", "TEXT_SHARE hello", std::nullopt},
        {"slashes without spaces", "TEXT_SHARE//x", std::nullopt},
        {"utf-8 body", "TEXT_SHARE // Zoë | grüße ✓",
         Message{"TEXT_SHARE", QString::fromUtf8("Zoë | grüße ✓")}},
        {"invalid utf-8 becomes replacement characters", QByteArray("TEXT_SHARE // A | \xff\xfe!"),
         Message{"TEXT_SHARE", QString::fromUtf8("A | \xef\xbf\xbd\xef\xbf\xbd!")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(message::decode(c.bytes), c.expected) << c.name;
}

TEST(MessageFormat, EncodeIsKindSeparatorBodyInUtf8)
{
    EXPECT_EQ(message::encode("TEXT_SHARE", QString::fromUtf8("Zoë | hi")),
              QByteArray("TEXT_SHARE // Zo\xc3\xab | hi"));
    EXPECT_EQ(message::pingMessage(), QByteArray("PING // PING"));
}

// A message arriving in pieces is decoded only at the end, so a separator or a multi-byte
// character split between two chunks still comes out whole.
TEST(MessageAssembler, ReassemblesChunksSplitInsideSeparatorAndCharacter)
{
    const QByteArray whole = message::encode("TEXT_SHARE", QString::fromUtf8("Zoë | ☃ snow"));
    // Chunk sizes 1 to 4 cut the three-byte separator and the multi-byte characters at every
    // possible offset, and each size gets a fresh assembler.
    for (qsizetype size = 1; size <= 4; ++size) {
        MessageAssembler assembler;
        for (qsizetype at = 0; at < whole.size(); at += size)
            ASSERT_TRUE(assembler.append(whole.mid(at, size)));
        EXPECT_EQ(assembler.finish(), (Message{"TEXT_SHARE", QString::fromUtf8("Zoë | ☃ snow")}))
            << "chunk size " << size;
    }
}

TEST(MessageAssembler, OverflowDropsTheMessage)
{
    // With a 16-byte limit the 14-byte prefix fits. Appending 14 more bytes would make 28, so that
    // append fails and leaves the assembler overflowed.
    MessageAssembler assembler(16);
    EXPECT_TRUE(assembler.append("TEXT_SHARE // "));
    EXPECT_FALSE(assembler.append("more than fits"));
    EXPECT_TRUE(assembler.overflowed());
    // Once overflowed, even a one-byte chunk is refused, and finish yields no message instead of
    // the partial prefix.
    EXPECT_FALSE(assembler.append("x"));
    EXPECT_EQ(assembler.finish(), std::nullopt);
}

TEST(MessageAssembler, ExactlyTheLimitIsAccepted)
{
    const QByteArray text = "PING // PING";
    // The limit equals the 12-byte message, which shows the bound is inclusive.
    MessageAssembler assembler(text.size());
    EXPECT_TRUE(assembler.append(text));
    EXPECT_EQ(assembler.finish(), (Message{"PING", "PING"}));
}

TEST(MessageAssembler, NothingSentIsNoMessage)
{
    MessageAssembler assembler;
    EXPECT_EQ(assembler.finish(), std::nullopt);
}
