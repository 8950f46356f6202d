/*
 * Checks that DeviceListModel mirrors MainProvider's device map through fine-grained row signals
 * and never through a reset. The first table applies one change to a provider filled with some
 * devices, then counts inserted rows, removed rows and dataChanged signals through QSignalSpy.
 * Persistent indexes taken beforehand show which rows kept their identity. The second table drives
 * syncTo from one id order to another and checks where each surviving row ended up.
 * QAbstractItemModelTester watches every model in Fatal mode, so any inconsistent signal sequence
 * aborts the case.
 */
#include <gtest/gtest.h>

#include "providers/main_provider.h"
#include "ui/home/device_list_model.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <functional>
#include <map>

using namespace ovra;
using ovra::ui::DeviceListModel;

namespace {

// The aggregate takes its fields in the order name, ip, id, platform. An empty name becomes
// "Device " plus the id, so a rename case can pass a different name for the same id.
OvraDevice device(const QString& id, const QString& ip, const QString& name = {})
{
    return {name.isEmpty() ? QStringLiteral("Device ") + id : name, ip, id, QStringLiteral("Linux")};
}

// Reads IdRole row by row, giving the model's current order as a list that compares directly with
// a case's expected ids.
QStringList ids(const DeviceListModel& model)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list.append(model.index(row).data(DeviceListModel::IdRole).toString());
    return list;
}

// Counts of the model's change signals, and whether it was ever reset.
struct Changes {
    // The spies connect when a Changes is built, so only signals emitted after that count; each
    // test builds it after its starting state is in place.
    explicit Changes(DeviceListModel& model)
        : inserted(&model, &DeviceListModel::rowsInserted), removed(&model, &DeviceListModel::rowsRemoved),
          moved(&model, &DeviceListModel::rowsMoved), changed(&model, &DeviceListModel::dataChanged),
          reset(&model, &DeviceListModel::modelReset)
    {
    }
    // Rows inserted (or removed) in all, over every signal.
    static int rows(const QSignalSpy& spy)
    {
        // rowsInserted and rowsRemoved carry (parent, first, last), so each signal adds last -
        // first + 1. For example, one signal for rows 1 to 2 adds 2.
        int total = 0;
        for (const QList<QVariant>& args : spy)
            total += args.at(2).toInt() - args.at(1).toInt() + 1;
        return total;
    }
    QSignalSpy inserted, removed, moved, changed, reset;
};

} // namespace

// Each change of the device map reaches the rows as the smallest edit: rows that stay keep
// their identity (their persistent indexes), and nothing resets the model.
TEST(DeviceListModel, FollowsTheDeviceMapRowByRow)
{
    // Each case names its trace, lists the devices present before, gives the change to play, and
    // gives the expected id order after it. The last three numbers are inserted rows, removed rows
    // and dataChanged signals, and the third counts signals, not rows.
    struct Case {
        const char* name;
        QList<OvraDevice> before;
        std::function<void(MainProvider&)> change;
        QStringList after;
        int inserted, removed, changed;
    };
    // Each device has its own address, so only the newcomer "d" in the last case collides with a
    // listed address.
    const OvraDevice a = device("a", "127.0.0.2"), b = device("b", "127.0.0.3"), c = device("c", "127.0.0.4");
    const Case cases[] = {
        {"first device", {}, [&](MainProvider& m) { m.addDevice("a", a); }, {"a"}, 1, 0, 0},
        {"a third device", {a, b}, [&](MainProvider& m) { m.addDevice("c", c); }, {"a", "b", "c"}, 1, 0, 0},
        {"the middle one leaves", {a, b, c}, [](MainProvider& m) { m.removeDevice("b"); }, {"a", "c"}, 0, 1, 0},
        {"the last one leaves", {a, b}, [](MainProvider& m) { m.removeDevice("b"); }, {"a"}, 0, 1, 0},
        {"an unknown id leaves", {a, b}, [](MainProvider& m) { m.removeDevice("zz"); }, {"a", "b"}, 0, 0, 0},
        {"a device is renamed", {a, b, c},
         [](MainProvider& m) { m.addDevice("b", device("b", "127.0.0.3", "Renamed")); }, {"a", "b", "c"}, 0, 0, 1},
        {"the same record again", {a, b}, [&](MainProvider& m) { m.addDevice("a", a); }, {"a", "b"}, 0, 0, 0},
        // One device per address: the newcomer takes the place of the one it replaces.
        {"a new id at a listed address", {a, b, c},
         [](MainProvider& m) { m.addDevice("d", device("d", "127.0.0.2")); }, {"b", "c", "d"}, 1, 1, 0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // A fresh provider and model per case, so no rows or spies carry over between cases.
        MainProvider main;
        for (const OvraDevice& d : t.before)
            main.addDevice(d.id, d);
        DeviceListModel model(main);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // One persistent index per id, taken before the change. Afterwards each must be valid
        // exactly when its id is still listed, and it must still read that id.
        std::map<QString, QPersistentModelIndex> held;
        for (int row = 0; row < model.rowCount(); ++row)
            held[ids(model).at(row)] = QPersistentModelIndex(model.index(row));
        Changes changes(model);

        t.change(main);

        // In the last case "d" lands at the end while "a" goes, so that case reads as one insert
        // and one removal, not as an edit of a's row.
        EXPECT_EQ(ids(model), t.after);
        EXPECT_EQ(Changes::rows(changes.inserted), t.inserted);
        EXPECT_EQ(Changes::rows(changes.removed), t.removed);
        EXPECT_EQ(changes.changed.size(), t.changed);
        // A reset would invalidate every held index, so none is allowed in any case.
        EXPECT_EQ(changes.reset.size(), 0);
        for (const auto& [id, index] : held) {
            EXPECT_EQ(index.isValid(), t.after.contains(id)) << id.toStdString();
            if (index.isValid())
                EXPECT_EQ(index.data(DeviceListModel::IdRole).toString(), id);
        }
        // Every row reads as the map has it.
        const QList<OvraDevice> devices = main.devices();
        // The model's order must match devices() row by row, not just hold the same set.
        ASSERT_EQ(model.rowCount(), devices.size());
        for (int row = 0; row < model.rowCount(); ++row) {
            const QVariantMap shown = model.index(row).data(DeviceListModel::DeviceRole).toMap();
            EXPECT_EQ(shown.value("name").toString(), devices[row].name);
            EXPECT_EQ(shown.value("ip").toString(), devices[row].ip);
            EXPECT_EQ(shown.value("id").toString(), devices[row].id);
            EXPECT_EQ(shown.value("platform").toString(), devices[row].platform);
        }
    }
}

// Whatever order is asked for, the rows end in it through moves, inserts and removals that a
// view can follow, and rows that stay keep their identity.
TEST(DeviceListModel, ReachesAnyOrderWithoutAReset)
{
    struct Case {
        const char* name;
        QStringList before, after;
    };
    const Case cases[] = {
        {"reversed", {"a", "b", "c", "d"}, {"d", "c", "b", "a"}},
        {"last to first", {"a", "b", "c"}, {"c", "a", "b"}},
        {"new ones between", {"a", "b"}, {"x", "a", "y", "z", "b"}},
        {"all new", {"a", "b"}, {"x", "y"}},
        {"everything leaves", {"a", "b", "c"}, {}},
        {"mixed", {"a", "b", "c", "d", "e"}, {"e", "x", "c", "a"}},
    };
    auto devices = [](const QStringList& list) {
        QList<OvraDevice> out;
        for (int i = 0; i < list.size(); ++i)
            out.append(device(list[i], QStringLiteral("127.0.1.%1").arg(i + 1)));
        return out;
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        MainProvider main;
        DeviceListModel model(main);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // The first sync fills an empty model. The persistent indexes are taken only after its
        // order has been checked.
        model.syncTo(devices(t.before));
        ASSERT_EQ(ids(model), t.before);
        std::map<QString, QPersistentModelIndex> held;
        for (int row = 0; row < model.rowCount(); ++row)
            held[t.before[row]] = QPersistentModelIndex(model.index(row));
        // Only resets are spied on here: any mix of moves, inserts and removals is fine as long as
        // the final order and the surviving indexes are right.
        QSignalSpy reset(&model, &DeviceListModel::modelReset);

        model.syncTo(devices(t.after));

        EXPECT_EQ(ids(model), t.after);
        EXPECT_EQ(reset.size(), 0);
        for (const auto& [id, index] : held) {
            EXPECT_EQ(index.isValid(), t.after.contains(id)) << id.toStdString();
            if (index.isValid())
                EXPECT_EQ(index.row(), t.after.indexOf(id)) << id.toStdString();
        }
    }
}
