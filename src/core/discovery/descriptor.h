#pragma once

#include "models/ovra_device.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace ovra::discovery {

// An instance's greeting on the discovery port: name | ip | platform | id.
struct Descriptor {
    QString name;
    QString ip;
    QString platform;
    QString id;

    static const QString separator; // " | "

    QByteArray toWire() const;
    OvraDevice toDevice() const;

    // The text of one received chunk; absent when it is not valid UTF-8 or longer than a
    // descriptor can be.
    static std::optional<QString> decode(const QByteArray& chunk);
    // Absent unless the text has exactly four fields, no control characters, a non-empty id
    // and a dotted IPv4 address: nothing else may become a device or a remembered address.
    static std::optional<Descriptor> parse(const QString& text);
    static std::optional<Descriptor> parse(const QByteArray& chunk);

    bool operator==(const Descriptor&) const = default;
};

// The part of an id after its last "-" (the whole id when it has none).
QString lastIdGroup(const QString& id);

// The sweep's test for the own instance: ids are the same device when their last groups match.
bool isOwnDevice(const QString& peerId, const QString& ownId);

// A dotted-quad IPv4 address such as "192.168.1.7".
bool isIpv4Text(const QString& text);

} // namespace ovra::discovery
