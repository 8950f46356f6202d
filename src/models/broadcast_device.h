#pragma once

#include "store/record.h"

#include <QString>

namespace ovra::models {

// One member of a broadcast group, stored in the boxes under type id 44.
class BroadcastDevice : public store::Record {
public:
    static constexpr int kTypeId = 44;

    BroadcastDevice(QString name, QString ip, QString id);

    const QString& name() const { return m_name; }
    const QString& ip() const { return m_ip; }
    const QString& id() const { return m_id; }

    int typeId() const override { return kTypeId; }
    bool equals(const store::Record& other) const override;

    friend bool operator==(const BroadcastDevice& a, const BroadcastDevice& b)
    {
        return a.m_name == b.m_name && a.m_ip == b.m_ip && a.m_id == b.m_id;
    }

private:
    QString m_name;
    QString m_ip;
    QString m_id;
};

} // namespace ovra::models
