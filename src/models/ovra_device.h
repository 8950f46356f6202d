#pragma once

#include <QMetaType>
#include <QString>

namespace ovra {

// A peer instance found on the network, as the peer itself describes it.
struct OvraDevice {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString ip MEMBER ip CONSTANT)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString platform MEMBER platform CONSTANT)
public:
    QString name;
    QString ip;
    QString id;
    QString platform;

    bool operator==(const OvraDevice&) const = default;
};

} // namespace ovra

Q_DECLARE_METATYPE(ovra::OvraDevice)
