/*
 * Checks that terminalSafe turns control and direction characters into visible escapes and leaves
 * all other text, including non-ASCII, as it is.
 */
#include <gtest/gtest.h>

#include "cli/terminal_text.h"

using ovra::cli::terminalSafe;

// `serve` printed peer-chosen names raw: C1 controls and direction overrides reached the terminal.
TEST(TerminalText, PeerTextIsEscapedVisibly)
{
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {"plain name.txt", "plain name.txt"},
        {QString::fromUtf8("Ünïcødé 名前 😀"), QString::fromUtf8("Ünïcødé 名前 😀")},
        {"a\x1b[31mred", "a\\x1b[31mred"},
        {QString("nul") + QChar(0) + "x", "nul\\x00x"},
        {"tab\there\nline\r", "tab\\x09here\\x0aline\\x0d"},
        {"del\x7f", "del\\x7f"},
        {QString("csi") + QChar(0x9b) + "2J" + QChar(0x80) + QChar(0x9f), "csi\\x9b2J\\x80\\x9f"},
        {QString("exe") + QChar(0x202e) + "txt.exe", "exe\\u202etxt.exe"},
        {QString() + QChar(0x202a) + QChar(0x202b) + QChar(0x202c) + QChar(0x202d),
         "\\u202a\\u202b\\u202c\\u202d"},
        {QString() + QChar(0x2066) + QChar(0x2067) + QChar(0x2068) + QChar(0x2069),
         "\\u2066\\u2067\\u2068\\u2069"},
        {QString() + QChar(0x200e) + "mark" + QChar(0x200f), "\\u200emark\\u200f"},
        // Neighbours of the escaped ranges stay as they are.
        {QString() + QChar(0x200d) + QChar(0x2029) + QChar(0x2070) + QChar(0xa0), QString() + QChar(0x200d) + QChar(0x2029) + QChar(0x2070) + QChar(0xa0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(terminalSafe(c.in), c.out) << c.in.toStdString();
}

TEST(TerminalText, LineBreaksCanBeKeptForMultiLineTexts)
{
    // With line breaks kept, a bare newline stays but a carriage return is still escaped, so \r\n
    // becomes \x0d followed by a newline.
    EXPECT_EQ(terminalSafe("one\ntwo\x1b", true), "one\ntwo\\x1b");
    EXPECT_EQ(terminalSafe("one\r\ntwo", true), "one\\x0d\ntwo");
}
