#pragma once

#include <QMetaType>
#include <QString>

namespace ovra {

// One file chosen for sending or just received.
struct OvraFile {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString path MEMBER path CONSTANT)
public:
    QString name;
    QString id;
    QString path; // the file on disk

    bool operator==(const OvraFile&) const = default;
};

} // namespace ovra

Q_DECLARE_METATYPE(ovra::OvraFile)
