#pragma once

#include "models/broadcast_device.h"
#include "store/record.h"

#include <QList>
#include <QString>

namespace ovra::models {

// A named set of devices to send to at once, stored in the boxes under type id 45.
class BroadcastGroup : public store::Record {
public:
    static constexpr int kTypeId = 45;

    BroadcastGroup(QString name, QList<BroadcastDevice> members);

    const QString& name() const { return m_name; }
    const QList<BroadcastDevice>& members() const { return m_members; }

    int typeId() const override { return kTypeId; }
    bool equals(const store::Record& other) const override;

    friend bool operator==(const BroadcastGroup& a, const BroadcastGroup& b)
    {
        return a.m_name == b.m_name && a.m_members == b.m_members;
    }

private:
    QString m_name;
    QList<BroadcastDevice> m_members;
};

} // namespace ovra::models
