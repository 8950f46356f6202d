/*
 * Mirrors the main provider's device list as a flat list model and, on each change of that list,
 * reconciles its own copy against the new one by device id, announcing removals, insertions, moves
 * and data changes instead of a reset. The constructor copies the list, so the rows are right
 * before the first signal. syncTo works in three passes: drop the rows whose id is gone, walk the
 * wanted order placing each row, then trim any rows left at the end.
 */
#include "ui/home/device_list_model.h"

#include "providers/main_provider.h"

#include <QSet>
#include <QVariantMap>

namespace ovra::ui {

DeviceListModel::DeviceListModel(MainProvider& main, QObject* parent)
    : QAbstractListModel(parent), m_main(main), m_rows(main.devices())
{
    connect(&m_main, &MainProvider::changed, this, &DeviceListModel::sync);
}

int DeviceListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DeviceListModel::data(const QModelIndex& index, int role) const
{
    // Rejects indexes from another model, with a parent, or past the last row, so the at() below
    // stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const OvraDevice& device = m_rows.at(index.row());
    switch (role) {
    case DeviceRole:
        return QVariantMap{{QStringLiteral("name"), device.name}, {QStringLiteral("ip"), device.ip},
                           {QStringLiteral("id"), device.id}, {QStringLiteral("platform"), device.platform}};
    case Qt::DisplayRole:
    case NameRole:
        return device.name;
    case IpRole:
        return device.ip;
    case IdRole:
        return device.id;
    case PlatformRole:
        return device.platform;
    default:
        return {};
    }
}

QHash<int, QByteArray> DeviceListModel::roleNames() const
{
    // The id role is named "deviceId" in QML, while the DeviceRole map uses the key "id".
    return {{DeviceRole, "device"}, {NameRole, "name"}, {IpRole, "ip"}, {IdRole, "deviceId"},
            {PlatformRole, "platform"}};
}

void DeviceListModel::sync()
{
    syncTo(m_main.devices());
}

int DeviceListModel::findFrom(int from, const QString& id) const
{
    // Rows above `from` are already settled, so the search starts at `from`.
    for (int row = from; row < m_rows.size(); ++row) {
        if (m_rows.at(row).id == id)
            return row;
    }
    return -1;
}

void DeviceListModel::syncTo(const QList<OvraDevice>& wanted)
{
    // Rows whose device has left go first, in runs from the end so the rows ahead keep their
    // numbers.
    QSet<QString> wantedIds;
    for (const OvraDevice& device : wanted)
        wantedIds.insert(device.id);
    for (int last = int(m_rows.size()) - 1; last >= 0;) {
        if (wantedIds.contains(m_rows.at(last).id)) {
            --last;
            continue;
        }
        int first = last;
        // Extends the run upwards while the rows above are also unwanted, so each run costs one
        // removal signal.
        while (first > 0 && !wantedIds.contains(m_rows.at(first - 1).id))
            --first;
        beginRemoveRows({}, first, last);
        m_rows.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }

    // Then, row by row in map order: a device already listed further down moves up, a changed
    // record is updated in place, and runs of new devices are inserted.
    for (int row = 0; row < wanted.size();) {
        // Example: rows [A,B,C,D] and wanted [C,A,E]. The first pass drops D, then B, leaving
        // [A,C]. Row 0 finds C at 1 and moves it up, giving [C,A]; row 1 finds A in place; row 2
        // finds no E and inserts it, giving [C,A,E].
        const int found = findFrom(row, wanted.at(row).id);
        if (found < 0) {
            int end = row + 1;
            // The run grows while each following wanted id is also absent from the unsettled rows.
            while (end < wanted.size() && findFrom(row, wanted.at(end).id) < 0)
                ++end;
            beginInsertRows({}, row, end - 1);
            for (int i = row; i < end; ++i)
                m_rows.insert(i, wanted.at(i));
            endInsertRows();
            row = end;
            continue;
        }
        if (found > row) {
            // When a row moves up, the destination is the row it is to land before, which here is
            // `row` itself.
            beginMoveRows({}, found, found, {}, row);
            m_rows.move(found, row);
            endMoveRows();
        }
        if (!(m_rows.at(row) == wanted.at(row))) {
            m_rows[row] = wanted.at(row);
            emit dataChanged(index(row), index(row));
        }
        ++row;
    }

    // Left over only when one id was listed twice.
    if (m_rows.size() > wanted.size()) {
        beginRemoveRows({}, int(wanted.size()), int(m_rows.size()) - 1);
        m_rows.resize(wanted.size());
        endRemoveRows();
    }
}

} // namespace ovra::ui
