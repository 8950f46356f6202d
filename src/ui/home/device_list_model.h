#pragma once

#include "models/ovra_device.h"

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>

namespace ovra {
class MainProvider;
}

namespace ovra::ui {

// The device map as rows of tiles, in map order. Changes arrive as row insertions, removals,
// moves and data changes keyed by device id, so a tile (with its send in progress and its
// handle for assistive technology) stays the same object for as long as its device is listed.
class DeviceListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by HomeModel")

public:
    enum Role { DeviceRole = Qt::UserRole + 1, NameRole, IpRole, IdRole, PlatformRole };

    explicit DeviceListModel(MainProvider& main, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Brings the rows in line with the device map.
    void sync();
    // Brings the rows in line with `wanted`, the devices in the order they are to be shown.
    void syncTo(const QList<OvraDevice>& wanted);

private:
    int findFrom(int from, const QString& id) const;

    MainProvider& m_main;
    QList<OvraDevice> m_rows;
};

} // namespace ovra::ui
