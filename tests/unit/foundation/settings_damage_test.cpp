/*
 * Tests how settings behave when the stored bytes of a value are damaged, when a value is of the
 * wrong kind, or when the whole box cannot be read. Damage is written straight into the user-data
 * database through a test helper, then reads are checked for defaults without exceptions, writes
 * for their result, and the device's log file for one report per damaged key.
 */
#include <gtest/gtest.h>

#include "core/context/app_context.h"
#include "simulated_device.h"
#include "test_support.h"

#include <QFile>

#include <sqlite3.h>

using namespace ovra;

using Device = test::SimulatedDevice;

namespace {

void damage(const QString& databasePath, const QString& key, const QByteArray& bytes)
{
    // A failing assertion here only leaves this helper and the test carries on, so the key is
    // printed to tell which write failed.
    ASSERT_TRUE(test::damageStoredValue(databasePath, key, bytes)) << key.toStdString();
}

QString errorLog(Device& device)
{
    // An unreadable or absent log reads as empty text, so the log checks then fail instead of
    // throwing.
    QFile file(device.context->log().logPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Undecodable bytes: an unknown marker, a truncated text, a boolean with trailing bytes, nothing.
const QByteArray kDamagedValues[] = {
    QByteArray::fromHex("00"),
    QByteArray::fromHex("ff"),
    QByteArray::fromHex("01ffffff"),
    QByteArray::fromHex("020100"),
    QByteArray(),
};

} // namespace

// A damaged OVERWRITE made the receiver's second upload throw out of a Qt slot and abort.
TEST(SettingsDamage, DamagedValueReadsAsDefaultWithoutThrowing)
{
    // Each damaged value gets a fresh device, so one pattern's damage and its log reports cannot
    // carry into the next.
    for (const QByteArray& bytes : kDamagedValues) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        Device device(PlatformKind::Linux);
        damage(device.context->userData().filePath(), "OVERWRITE", bytes);
        damage(device.context->userData().filePath(), "lastUpload", bytes);
        damage(device.context->userData().filePath(), "trusted", bytes);
        damage(device.context->userData().filePath(), "storage_path", bytes);
        auto& s = device.settings();
        // Each read of a damaged key must give its type's default, here false, no date, an empty
        // map and no path, and must not throw.
        EXPECT_NO_THROW(EXPECT_FALSE(s.get(settings::Overwrite)));
        EXPECT_NO_THROW(EXPECT_FALSE(s.get(settings::LastUpload).has_value()));
        EXPECT_NO_THROW(EXPECT_TRUE(s.get(settings::Trusted).isEmpty()));
        EXPECT_NO_THROW(EXPECT_FALSE(s.get(settings::StoragePath).has_value()));
        // The text form of a damaged boolean is the default's text, not an error.
        EXPECT_EQ(s.getAsText(*settings::Settings::descriptor("OVERWRITE")), "false");
    }
}

TEST(SettingsDamage, DamageIsReportedOncePerKeyInTheErrorLog)
{
    Device device(PlatformKind::Linux);
    damage(device.context->userData().filePath(), "OVERWRITE", QByteArray::fromHex("00"));
    damage(device.context->userData().filePath(), "AUTO_DISCOVER", QByteArray::fromHex("ff"));
    // Three rounds of reads touch each damaged key three times, yet the log must hold one report
    // per key.
    for (int i = 0; i < 3; ++i) {
        device.settings().get(settings::Overwrite);
        device.settings().get(settings::AutoDiscover);
    }
    // A second Settings over the same box (another screen, another service) does not repeat it.
    QStringList reportedAgain;
    // The aliasing constructor with an empty owner gives a pointer to the context's box that
    // deletes nothing, so this second Settings leaves the box to the context.
    settings::Settings other(std::shared_ptr<store::Box>(std::shared_ptr<store::Box>(),
                                                         &device.context->userData()),
                             PlatformKind::Linux, [&](const QString& m) { reportedAgain << m; });
    EXPECT_FALSE(other.get(settings::Overwrite));
    // No message reaches this reporter, so the record of already reported keys is not kept per
    // Settings object.
    EXPECT_TRUE(reportedAgain.isEmpty());

    const QString log = errorLog(device);
    EXPECT_EQ(log.count("USER_DATA: "), 2) << log.toStdString();
    EXPECT_EQ(log.count("Setting \"OVERWRITE\""), 1) << log.toStdString();
    EXPECT_EQ(log.count("Setting \"AUTO_DISCOVER\""), 1) << log.toStdString();
}

TEST(SettingsDamage, ValueOfAnotherKindIsReportedAndReadsAsDefault)
{
    Device device(PlatformKind::iOS);
    // A text value where a boolean is expected is a different kind, not undecodable bytes, and
    // still falls back to the platform default.
    ASSERT_TRUE(device.context->userData().put("VIBRATE", store::Value::fromText("yes")));
    EXPECT_TRUE(device.settings().get(settings::Vibrate));  // the iPhone default
    EXPECT_TRUE(errorLog(device).contains("USER_DATA: Setting \"VIBRATE\" holds no boolean"));
}

TEST(SettingsDamage, OverwritingADamagedValueRepairsIt)
{
    Device device(PlatformKind::Linux);
    damage(device.context->userData().filePath(), "OVERWRITE", QByteArray::fromHex("00"));
    // set reports success over the damaged bytes, and the next read sees the new value.
    ASSERT_TRUE(device.settings().set(settings::Overwrite, true));
    EXPECT_TRUE(device.settings().get(settings::Overwrite));
}

TEST(SettingsDamage, UnreadableBoxGivesDefaultsAndFailedWritesReturnTheirReason)
{
    Device device(PlatformKind::Linux);
    ASSERT_TRUE(device.settings().set(settings::Overwrite, true));
    // The table vanishes behind the store's back: every read and write of the box fails.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(device.context->userData().filePath()).constData(), &db),
              SQLITE_OK);
    // The table is dropped through a separate raw SQLite connection while the store stays open.
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE entries", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    auto& s = device.settings();
    EXPECT_FALSE(s.get(settings::Overwrite));
    EXPECT_FALSE(s.contains("OVERWRITE"));
    // The failed write returns StoreFailed with a message naming the key, instead of throwing.
    const settings::SetResult written = s.set(settings::UseM3, false);
    EXPECT_EQ(written.error, settings::SetError::StoreFailed);
    EXPECT_TRUE(written.message.contains("USE_M3")) << written.message.toStdString();
    EXPECT_EQ(s.setFromText("USE_M3", "false").error, settings::SetError::StoreFailed);

    const QString log = errorLog(device);
    EXPECT_TRUE(log.contains("USER_DATA: Setting \"OVERWRITE\" cannot be read")) << log.toStdString();
    EXPECT_TRUE(log.contains("USER_DATA: Setting \"USE_M3\" was not saved")) << log.toStdString();
}
