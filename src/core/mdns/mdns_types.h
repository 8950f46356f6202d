#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

#include <optional>
#include <stdexcept>

namespace ovra::mdns {

// The service every instance announces and browses for.
inline const QString kServiceType = QStringLiteral("_corvane-ovra._tcp");
// Advertised only: peers use the fixed service ports on the address from the attributes.
inline constexpr quint16 kAdvertisedPort = 21352;
inline const QString kInstanceNamePrefix = QStringLiteral("Corvane Ovra on ");

// DNS-SD text attributes: key (lower case; keys are case-insensitive) → value. A key given
// without "=" has no value.
using TxtAttributes = QMap<QString, std::optional<QByteArray>>;

// "key=value" entries as they travel in a TXT record, and back. Entries without a key are
// dropped; of repeated keys the first counts.
QList<QByteArray> encodeTxt(const TxtAttributes& attributes);
TxtAttributes decodeTxt(const QList<QByteArray>& entries);

struct ServiceInfo {
    QString name;
    QString type;
    quint16 port = 0;
    TxtAttributes attributes; // empty: the service has no attributes
};

enum class MdnsEventType { Resolved, Lost, Other };

struct MdnsEvent {
    MdnsEventType type = MdnsEventType::Other;
    std::optional<ServiceInfo> service;
};

// The platform's mDNS service could not announce or browse.
class MdnsError : public std::runtime_error {
public:
    enum class Kind {
        Unavailable, // no mDNS daemon to talk to (no bus, daemon not running)
        Refused,     // the daemon answered with an error
    };
    MdnsError(Kind kind, const QString& message)
        : std::runtime_error(message.toStdString()), m_kind(kind)
    {
    }
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

} // namespace ovra::mdns

Q_DECLARE_METATYPE(ovra::mdns::MdnsEvent)
Q_DECLARE_METATYPE(ovra::mdns::MdnsError::Kind)
