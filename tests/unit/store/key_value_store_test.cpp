/*
 * Exercises KeyValueStore and its boxes against real SQLite files in a temporary directory. Each
 * box is its own WAL database file named after the box, with an entries table of keys and encoded
 * values, and values pass through the registered record adapters on put and get. Tests also use
 * separate raw SQLite connections to plant damaged blobs, raise the schema version, hold the write
 * lock or drop the table. Get and put must then report the trouble as StoreErrorKind values, while
 * opening a bad box throws StoreError.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "models/broadcast_device.h"
#include "models/broadcast_group.h"
#include "store/key_value_store.h"
#include "models/register_record_adapters.h"
#include "store/store_error.h"
#include "test_support.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <thread>

using namespace ovra::store;
using ovra::models::BroadcastDevice;
using ovra::models::BroadcastGroup;
using ovra::test::TempDataDir;
using ::testing::HasSubstr;

namespace {

// Runs the action and returns the StoreError message, or "no error" when nothing was thrown.
// Exceptions of other types propagate and fail the test.
std::string errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const StoreError& error) {
        return error.what();
    }
    return "no error";
}

// Runs one statement on the box file through a separate raw connection, as a second process
// or a damaged disk would; returns the first column of the first row.
QString rawSql(const QString& file, const char* sql, const QByteArray& blob = {})
{
    // Opens a fresh connection on every call and closes it before returning, so no lock or open
    // statement outlives the one statement it runs.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // A blob is bound to ?1 only when one was passed. The default argument is a null QByteArray,
    // which isNull tells apart from a passed but empty blob.
    if (!blob.isNull())
        sqlite3_bind_blob(statement, 1, blob.constData(), blob.size(), SQLITE_TRANSIENT);
    QString result;
    const int rc = sqlite3_step(statement);
    EXPECT_TRUE(rc == SQLITE_ROW || rc == SQLITE_DONE) << sqlite3_errmsg(db);
    if (rc == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

class KeyValueStoreTest : public ::testing::Test {
protected:
    // dir is declared before store, so it is constructed first and its path exists when the store
    // is built. Registering the adapters here lets every test store records.
    KeyValueStoreTest() : store(dir.path()) { registerRecordAdapters(store); }

    TempDataDir dir;
    KeyValueStore store;
};

} // namespace

TEST_F(KeyValueStoreTest, EveryKindSurvivesReopeningTheBox)
{
    const BroadcastDevice phone(QString::fromUtf8("Jürgen's phone"), "10.0.0.9", "id-9");
    // One entry per value kind, plus empty containers, an empty group and non-ASCII keys and
    // values, so every decoding path runs after the reopen.
    const QList<std::pair<QString, Value>> entries = {
        {"name", Value::fromText(QString::fromUtf8("Teal Maple · 木"))},
        {"SETUP_COMPLETE", Value::fromBool(true)},
        {"count", Value::fromInteger(-42)},
        {"ratio", Value::fromDouble(0.25)},
        {"lastUpload", Value::fromDateTime(QDateTime(QDate(2024, 5, 1), QTime(8, 0, 0, 1)))},
        {"trusted", Value::fromTextMap({})},
        {"trusted2", Value::fromTextMap({{"id-1", QString::fromUtf8("Küche")}})},
        {"ETHERNET", Value::fromStringList({"192.168.1.2", "192.168.1.3"})},
        {QString::fromUtf8("Café Wi-Fi"), Value::fromStringList({})},
        {"group", Value::fromRecord(std::make_shared<BroadcastGroup>("Team", QList{phone}))},
        {"empty group", Value::fromRecord(std::make_shared<BroadcastGroup>("", QList<BroadcastDevice>{}))},
        {"groups", Value::fromList({Value::fromRecord(std::make_shared<BroadcastDevice>(phone))})},
    };
    {
        auto box = store.openBox("userData");
        for (const auto& [key, value] : entries)
            ASSERT_TRUE(box->put(key, value));
    }
    // A second store on the same directory reads what the first wrote after the first box went out
    // of scope. This shows the data reached the file.
    KeyValueStore reopened(dir.path());
    registerRecordAdapters(reopened);
    auto box = reopened.openBox("userData");
    for (const auto& [key, value] : entries) {
        const std::optional<Value> back = box->get(key).value;
        ASSERT_TRUE(back.has_value()) << key.toStdString();
        EXPECT_TRUE(*back == value) << key.toStdString() << " as " << back->kindName().toStdString();
    }
    // The count confirms that no key was stored twice and none was dropped.
    EXPECT_EQ(box->keys().size(), entries.size());
}

TEST_F(KeyValueStoreTest, AbsentKeysOverwritesAndKeyOrder)
{
    auto box = store.openBox("userData");
    // An absent key gives an empty optional, not an error.
    EXPECT_EQ(box->get("VIBRATE").value, std::nullopt);
    EXPECT_FALSE(box->contains("VIBRATE"));
    ASSERT_TRUE(box->put("VIBRATE", Value::fromBool(true)));
    ASSERT_TRUE(box->put("VIBRATE", Value::fromBool(false)));
    ASSERT_TRUE(box->put("AUTO_DISCOVER", Value::fromText("kinds may change")));
    EXPECT_TRUE(box->contains("VIBRATE"));
    EXPECT_FALSE(box->contains("vibrate")) << "keys are case-sensitive";
    EXPECT_FALSE(box->get("VIBRATE").value->boolean());
    // The keys come back in alphabetical order, not insertion order: AUTO_DISCOVER was put after
    // VIBRATE yet comes first.
    EXPECT_EQ(box->keys(), QStringList({"AUTO_DISCOVER", "VIBRATE"}));
    EXPECT_EQ(box->name(), "userData");
}

TEST_F(KeyValueStoreTest, KeysAreDataNeverSql)
{
    auto box = store.openBox("dudid");
    // The key contains a quote and a DROP statement. Reading it back, with both keys still
    // counted, shows it was stored as plain data.
    const QString hostile = "x'); DROP TABLE entries; --";
    ASSERT_TRUE(box->put(hostile, Value::fromText("still here")));
    ASSERT_TRUE(box->put("other", Value::fromText("also here")));
    EXPECT_EQ(box->get(hostile).value->text(), "still here");
    EXPECT_EQ(box->keys().size(), 2);
}

TEST_F(KeyValueStoreTest, WritesOfOneConnectionAreSeenByAnother)
{
    // A second KeyValueStore on the same directory opens its own connection to the same box file.
    auto first = store.openBox("userData");
    KeyValueStore otherProcess(dir.path());
    auto second = otherProcess.openBox("userData");

    // Read once before the write so a stale snapshot would show.
    EXPECT_FALSE(second->get("name").value.has_value());
    ASSERT_TRUE(first->put("name", Value::fromText("Azure Oak")));
    // The get after the other connection's put must see the new value. Each read must therefore
    // reflect the current committed state, not a snapshot kept since the earlier read.
    EXPECT_EQ(second->get("name").value->text(), "Azure Oak");
    EXPECT_TRUE(second->contains("name"));
    ASSERT_TRUE(second->put("name", Value::fromText("Misty Elm")));
    EXPECT_EQ(first->get("name").value->text(), "Misty Elm");
    EXPECT_EQ(first->keys(), QStringList({"name"}));
}

TEST_F(KeyValueStoreTest, BoxIsAWalDatabaseNamedAfterTheBox)
{
    auto box = store.openBox("userData");
    ASSERT_TRUE(box->put("id", Value::fromText("abc")));
    const QString file = dir.file("userData.sqlite");
    EXPECT_EQ(box->filePath(), file);
    EXPECT_TRUE(QFileInfo::exists(file));
    // The journal mode is read through a separate connection. WAL mode is stored in the database
    // file, so this reports wal only if the store set it on the file.
    EXPECT_EQ(rawSql(file, "PRAGMA journal_mode"), "wal");
}

TEST_F(KeyValueStoreTest, OpeningCreatesAMissingDataDirectory)
{
    // Neither a nor a/b exists yet. Both levels must exist by the time the first put has written
    // the box.
    KeyValueStore nested(dir.file("a/b"));
    ASSERT_TRUE(nested.openBox("userData")->put("k", Value::fromBool(true)));
    EXPECT_TRUE(QFileInfo::exists(dir.file("a/b/userData.sqlite")));
}

TEST_F(KeyValueStoreTest, BoxNamesThatAreNotPlainFileNamesAreRefused)
{
    // The refused names include an empty name, a space, both kinds of path separator, a dot, a
    // leading dash, a non-ASCII letter, a semicolon and a name of 65 characters. The accepted
    // names use only ASCII letters, digits and underscore.
    const char* bad[] = {"", "user data", "../userData", "a/b", "a\\b", "box.sqlite", "-x", "ü",
                         "name;DROP", "0123456789012345678901234567890123456789012345678901234567890123X"};
    for (const char* name : bad) {
        EXPECT_THAT(errorOf([&] { store.openBox(QString::fromUtf8(name)); }), HasSubstr("Invalid box name"))
            << name;
    }
    for (const char* name : {"userData", "dudid", "box_2", "_"})
        EXPECT_NO_THROW(store.openBox(name)) << name;
    // The name with a space was refused and left no database file in the directory.
    EXPECT_FALSE(QFileInfo::exists(dir.file("user data.sqlite")));
}

TEST_F(KeyValueStoreTest, RegisteringTheSameTypeIdTwiceIsRefused)
{
    // The fixture already registered the adapters once, so registering them again hits the
    // duplicate type id 44 and throws.
    EXPECT_THAT(errorOf([&] { registerRecordAdapters(store); }), HasSubstr("type id 44"));
}

TEST_F(KeyValueStoreTest, ADamagedValueFailsNamingItsKeyAndSparesTheOthers)
{
    auto box = store.openBox("userData");
    ASSERT_TRUE(box->put("good", Value::fromText("fine")));
    // A device body that says three fields but holds two.
    const QByteArray damaged = QByteArray::fromHex("2c03" "00" "0101000000" "61" "01" "0101000000" "62");
    // The damaged blob is inserted through a raw connection, bypassing the store's encoder, so
    // only the read path can notice it.
    rawSql(box->filePath(), "INSERT INTO entries(key, value) VALUES('bad', ?1)", damaged);

    // A decoding failure comes back as a Damaged StoreRead whose message quotes the key and keeps
    // the reader's short-input text. Other keys still read normally.
    const StoreRead bad = box->get("bad");
    EXPECT_EQ(bad.error.kind, StoreErrorKind::Damaged);
    EXPECT_THAT(bad.error.message.toStdString(), HasSubstr("\"bad\""));
    EXPECT_THAT(bad.error.message.toStdString(), HasSubstr(kNotEnoughBytes));
    EXPECT_EQ(box->get("good").value->text(), "fine");

    // This blob is a complete boolean value followed by one extra byte, so the error reports
    // leftover bytes, not short input.
    rawSql(box->filePath(), "UPDATE entries SET value = ?1 WHERE key = 'bad'", QByteArray::fromHex("020100"));
    EXPECT_THAT(box->get("bad").error.message.toStdString(), HasSubstr("unexpected bytes"));
}

TEST_F(KeyValueStoreTest, AValueThatCannotBeEncodedWritesNothing)
{
    // This store never had the record adapters registered, so the group is refused as NotEncodable
    // and the earlier text value stays.
    KeyValueStore bare(dir.path());
    auto box = bare.openBox("userData");
    ASSERT_TRUE(box->put("group", Value::fromText("before")));
    EXPECT_EQ(box->put("group", Value::fromRecord(std::make_shared<BroadcastGroup>("g", QList<BroadcastDevice>{})))
                  .kind,
              StoreErrorKind::NotEncodable);
    EXPECT_EQ(box->get("group").value->text(), "before");
}

TEST_F(KeyValueStoreTest, AFileThatIsNotADatabaseIsAnError)
{
    // 4096 bytes of filler are not a SQLite database, so opening the box throws with a message
    // that names the box.
    QFile file(dir.file("userData.sqlite"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    EXPECT_THAT(errorOf([&] { store.openBox("userData"); }), HasSubstr("Box \"userData\""));
}

TEST_F(KeyValueStoreTest, ABoxOfANewerFormatIsNotTouched)
{
    store.openBox("userData");
    // Raising user_version above what the store knows makes the next open refuse the file instead
    // of reading it.
    rawSql(dir.file("userData.sqlite"), "PRAGMA user_version=99");
    EXPECT_THAT(errorOf([&] { store.openBox("userData"); }), HasSubstr("newer version"));
}

TEST_F(KeyValueStoreTest, APutWaitsForAnotherWritersTransaction)
{
    auto box = store.openBox("userData");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(box->filePath().toUtf8().constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once and holds it, with an uncommitted row, until
    // the thread commits 200 ms later.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO entries VALUES('cli', x'0201')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The other writer (the command line, say) holds the lock for a moment, then commits.
    std::thread cli([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    // This put runs while the other connection holds the lock. It must wait for that commit and
    // then succeed, rather than fail at once.
    EXPECT_TRUE(box->put("app", Value::fromBool(true)));
    cli.join();
    sqlite3_close(other);
    EXPECT_TRUE(box->get("cli").value->boolean());
    EXPECT_TRUE(box->get("app").value->boolean());
}

TEST_F(KeyValueStoreTest, GetAndPutReturnFailuresAsValues)
{
    KeyValueStore bare(dir.path());
    auto box = bare.openBox("userData");
    ASSERT_TRUE(box->put("good", Value::fromText("fine")));
    // A single 00 byte is not a known value marker, so reading this key gives Damaged.
    rawSql(box->filePath(), "INSERT INTO entries(key, value) VALUES('bad', ?1)", QByteArray::fromHex("00"));

    const StoreRead good = box->get("good");
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good.value->text(), "fine");
    const StoreRead absent = box->get("never");
    EXPECT_TRUE(absent.ok());
    EXPECT_FALSE(absent.value.has_value());
    const StoreRead bad = box->get("bad");
    EXPECT_EQ(bad.error.kind, StoreErrorKind::Damaged);
    EXPECT_THAT(bad.error.message.toStdString(), HasSubstr("\"bad\""));

    const StoreResult refused =
        box->put("good", Value::fromRecord(std::make_shared<BroadcastGroup>("g", QList<BroadcastDevice>{})));
    EXPECT_EQ(refused.kind, StoreErrorKind::NotEncodable);
    EXPECT_EQ(box->get("good").value->text(), "fine");

    // With the table gone, get and put both report Unavailable, while contains and keys answer
    // false and an empty list.
    rawSql(box->filePath(), "DROP TABLE entries");
    EXPECT_EQ(box->get("good").error.kind, StoreErrorKind::Unavailable);
    EXPECT_EQ(box->put("good", Value::fromText("x")).kind, StoreErrorKind::Unavailable);
    EXPECT_FALSE(box->contains("good"));
    EXPECT_TRUE(box->keys().isEmpty());
}
