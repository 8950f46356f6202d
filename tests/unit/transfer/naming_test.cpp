/*
 * Tests the transfer header "name | batch bytes | batch count | file size | id".
 * TransferHeader::parse reads it and toText writes it back. The test also covers the file-name
 * helpers: _fixFileName drops any directory part, uniqueFileName puts an underscore and six
 * alphanumerics before the last extension, and lowerExtension gives the lowercased text after the
 * last dot.
 */
#include <gtest/gtest.h>

#include "services/file_naming.h"
#include "core/file_transfer/transfer_header.h"

#include <QRegularExpression>

using namespace ovra;

TEST(TransferHeader, FieldsAndIds)
{
    QString error;
    auto five = TransferHeader::parse("a.txt | 10 | 2 | 3 | Ab12Cd", &error);
    ASSERT_TRUE(five);
    EXPECT_EQ(five->name, "a.txt");
    EXPECT_EQ(five->batchBytes, 10);
    EXPECT_EQ(five->batchCount, 2);
    EXPECT_EQ(five->fileSize, 3);
    EXPECT_EQ(five->id, "Ab12Cd");
    EXPECT_EQ(five->toText(), "a.txt | 10 | 2 | 3 | Ab12Cd");

    // Four fields: the receiver makes a fresh six-character id.
    auto four = TransferHeader::parse("a.txt | 10 | 2 | 3", &error);
    ASSERT_TRUE(four);
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9]{6}$").match(four->id).hasMatch());
}

TEST(TransferHeader, MalformedHeadersFailWithAReason)
{
    // Each header must fail with a non-empty reason. The cases are: no fields, too few fields, a
    // name holding the separator (so "b.txt" lands in batch bytes), a negative number, a word, hex
    // notation, and a value beyond the 64-bit range.
    const char* bad[] = {
        "",                       // nothing
        "a.txt | 10 | 2",         // three fields
        "a | b.txt | 10 | 2 | 3", // a name holding the separator shifts the numbers
        "a.txt | -1 | 2 | 3",
        "a.txt | 10 | two | 3",
        "a.txt | 10 | 2 | 0x10",
        "a.txt | 10 | 2 | 99999999999999999999999",
    };
    for (const char* header : bad) {
        QString error;
        EXPECT_FALSE(TransferHeader::parse(header, &error)) << header;
        EXPECT_FALSE(error.isEmpty()) << header;
    }
}

TEST(FileNaming, PathComponentsAreStripped)
{
    EXPECT_EQ(_fixFileName("C:\\Users\\me\\notes.txt"), "notes.txt");
    EXPECT_EQ(_fixFileName("../../notes.txt"), "notes.txt");
    EXPECT_EQ(_fixFileName("dir/sub\\x.bin"), "x.bin");
    EXPECT_EQ(_fixFileName("plain.txt"), "plain.txt");
}

TEST(FileNaming, UniqueNameKeepsExtension)
{
    // A name without a dot is treated entirely as the extension, so README keeps an empty base and
    // becomes "_" plus six characters plus ".README".
    const std::pair<const char*, const char*> cases[] = {
        {"photo.jpg", "^photo_[A-Za-z0-9]{6}\\.jpg$"},
        {"backup.tar.gz", "^backup\\.tar_[A-Za-z0-9]{6}\\.gz$"},
        {"README", "^_[A-Za-z0-9]{6}\\.README$"},
    };
    for (const auto& [name, pattern] : cases)
        EXPECT_TRUE(QRegularExpression(pattern).match(uniqueFileName(name)).hasMatch()) << name;
    // _getFileNameNoExt rejoins every part but the last with dots; a single part leaves an empty
    // string.
    EXPECT_EQ(_getFileNameNoExt({"a", "b", "c"}), "a.b");
    EXPECT_EQ(_getFileNameNoExt({"a"}), "");
    EXPECT_EQ(lowerExtension("IMG.HEIC"), "heic");
    EXPECT_EQ(lowerExtension("README"), "readme");
}
