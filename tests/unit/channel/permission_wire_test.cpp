/*
 * Tests the permission wire helpers, which need no service. parseRequest reads "name // id" and a
 * decimal count with white space trimmed. headerValue and bodyFor build those parts. parseAnswer
 * maps only the exact bodies true, false and BUSY. notificationText builds the prompt sentence
 * from a name and a count.
 */
#include <gtest/gtest.h>

#include "core/file_transfer/permission_wire.h"

#include <QList>

using namespace ovra;
using namespace ovra::permission;

TEST(PermissionWire, ParsesNameIdAndCount)
{
    struct Case {
        const char* name;
        QByteArray header;
        QByteArray body;
        Request expected;
    };
    // Only the first two header pieces are used. White space around the body, CR LF included, is
    // trimmed before the number is read.
    const QList<Case> cases = {
        {"plain", "Bob's phone // 1234", "3", {"Bob's phone", "1234", 3}},
        {"zero files", "Bob // 1", "0", {"Bob", "1", 0}},
        {"white space around the count", "Bob // 1", " 12\r\n", {"Bob", "1", 12}},
        {"utf-8 name", "Zo\xc3\xab // 1", "1", {QString::fromUtf8("Zoë"), "1", 1}},
        {"pieces after the id are dropped", "A // B // C", "1", {"A", "B", 1}},
        {"empty name and id", " // ", "1", {"", "", 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseRequest(c.header, c.body), c.expected) << c.name;
}

TEST(PermissionWire, HeaderValueJoinsAndNeutralisesLineBreaks)
{
    // Each CR or LF becomes one underscore, so the two bytes of "\r\n" after Bob become two
    // underscores and the id's trailing newline becomes one.
    EXPECT_EQ(headerValue(QString::fromUtf8("Zoë"), "id-1"), QByteArray("Zo\xc3\xab // id-1"));
    // A name must never split the request head.
    EXPECT_EQ(headerValue("Bob\r\nX-Evil: 1", "id\n"), QByteArray("Bob__X-Evil: 1 // id_"));
    EXPECT_EQ(bodyFor(7), QByteArray("7"));
    // The parts that headerValue and bodyFor build parse back to the same Request.
    EXPECT_EQ(parseRequest(headerValue("Bob", "id"), bodyFor(7)), (Request{"Bob", "id", 7}));
}

TEST(PermissionWire, AnswersCompareExactly)
{
    // Matching is exact: a different case, a trailing newline or an empty body all give Unknown.
    EXPECT_EQ(parseAnswer("true"), Answer::Accepted);
    EXPECT_EQ(parseAnswer("false"), Answer::Refused);
    EXPECT_EQ(parseAnswer("BUSY"), Answer::Busy);
    EXPECT_EQ(parseAnswer("True"), Answer::Unknown);
    EXPECT_EQ(parseAnswer("true\n"), Answer::Unknown);
    EXPECT_EQ(parseAnswer(""), Answer::Unknown);
}

TEST(PermissionWire, NotificationTextUsesSingularOnlyForOne)
{
    // Only a count of 1 takes the singular; zero takes the plural like any other count.
    EXPECT_EQ(notificationText("Bob", 0), "Bob wants to send you 0 files.");
    EXPECT_EQ(notificationText("Bob", 1), "Bob wants to send you 1 file.");
    EXPECT_EQ(notificationText("Bob", 2), "Bob wants to send you 2 files.");
    // The name is shown exactly as sent, placeholders included.
    EXPECT_EQ(notificationText("%2 %1 Zoë", 5), QString::fromUtf8("%2 %1 Zoë wants to send you 5 files."));
}
