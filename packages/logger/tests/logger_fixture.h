/*
 * Shared fixture for the logger tests. Each test gets a new QTemporaryDir as its support directory
 * and a LogService built on it. The service's header source counts its calls in headerReads, and
 * its clock returns clockTime, which tests may change. Helpers build paths in the telemetry
 * subfolder and read, write and list files there.
 */
#pragma once

#include "log_service.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace ovra::logger::test {

// A fresh support directory per test, a fixed device header and a settable clock.
class LoggerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The lambda reads clockTime on every call, so tests can move the time between writes.
        service.setClock([this] { return clockTime; });
    }

    QString telemetry(const QString& name = {}) const
    {
        // With no name this is the folder itself, <dir>/telemetry; with a name it is
        // <dir>/telemetry/<name>.
        return dir.path() + QStringLiteral("/telemetry") + (name.isEmpty() ? QString() : "/" + name);
    }

    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        // EXPECT rather than ASSERT, because the helper returns a value; a failed open yields an
        // empty array from readAll.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    static void writeFile(const QString& path, const QByteArray& content)
    {
        // Makes the parent folder first, so tests can plant files before the service has created
        // the folder.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(content), content.size());
    }

    // Everything in the telemetry folder, so leftover temporary files show up.
    QStringList telemetryFiles() const
    {
        return QDir(telemetry()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                                           QDir::Name);
    }

    QTemporaryDir dir;
    int headerReads = 0;
    QDateTime clockTime{QDate(2023, 6, 5), QTime(15, 4, 0)};
    // Declared after dir, headerReads and clockTime, which its initialiser uses, since members
    // initialise in declaration order.
    LogService service{dir.path(), [this] {
                           ++headerReads;
                           return DeviceHeader{QStringLiteral("dev-42"), QStringLiteral("Pixel 7"),
                                               QStringLiteral("Android"), QStringLiteral("EA2.1.0")};
                       }};
};

} // namespace ovra::logger::test
