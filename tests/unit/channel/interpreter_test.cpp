/*
 * Tests the event interpreter's dispatch and the received-text parser. A fresh RecordingPrompter
 * per kind shows exactly what that one kind did. Only TEXT_SHARE reaches showTextReceived, and no
 * kind toasts or asks for a transfer.
 */
#include <gtest/gtest.h>

#include "recording_prompter.h"
#include "core/events/interpreter.h"
#include "core/events/received_text.h"

#include <QList>

using namespace ovra;

TEST(Interpreter, DispatchTable)
{
    struct Case {
        QString kind;
        bool showsText;
    };
    // Lower case, a trailing space, an empty kind and an unknown kind are all ignored.
    const QList<Case> cases = {
        {"TEXT_SHARE", true},
        {"PING", false},
        {"PERMISSION_REQUEST", false},
        {"text_share", false},  // kinds compare exactly, case included
        {"TEXT_SHARE ", false},
        {"", false},
        {"SOMETHING_NEW", false},
    };
    for (const auto& c : cases) {
        RecordingPrompter prompter;
        interpreter(c.kind, "Alice | hello", prompter);
        EXPECT_EQ(prompter.texts(), c.showsText ? QStringList{"Alice | hello"} : QStringList{})
            << c.kind.toStdString();
        EXPECT_TRUE(prompter.toasts().isEmpty());
        EXPECT_TRUE(prompter.requests().isEmpty());
    }
}

TEST(ReceivedText, SplitsSenderShownTextAndLinkPiece)
{
    struct Case {
        QString body;
        ReceivedText expected;
    };
    // Pieces are separated by '|': the first is the sender, the second is shown, and the last is
    // opened. A body with no separator has an empty sender and shows in full.
    const QList<Case> cases = {
        {"Alice | hello", {"Alice", "hello", "hello", TextType::text}},
        {"Alice | https://example.org", {"Alice", "https://example.org", "https://example.org", TextType::url}},
        {"Alice | http://example.org", {"Alice", "http://example.org", "http://example.org", TextType::insecureUrl}},
        // The last piece is what opens; the second is what shows.
        {"Bob | see | https://x.org", {"Bob", "see", "https://x.org", TextType::url}},
        // Classified as a whole: a link after other words is plain text.
        {"Bob | look https://x.org", {"Bob", "look https://x.org", "look https://x.org", TextType::text}},
        {"Bob | ", {"Bob", "", "", TextType::text}},
        {"no sender", {"", "no sender", "no sender", TextType::text}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseReceivedText(c.body), c.expected) << c.body.toStdString();
    // isUrl holds for both http and https; isSecure holds only for https.
    EXPECT_TRUE(parseReceivedText("A | http://x").isUrl());
    EXPECT_FALSE(parseReceivedText("A | http://x").isSecure());
    EXPECT_TRUE(parseReceivedText("A | https://x").isSecure());
}
