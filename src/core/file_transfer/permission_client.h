#pragma once

#include "core/file_transfer/permission_wire.h"
#include "core/http/http_error.h"
#include "platform/platform_kind.h"

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>

namespace ovra {

namespace http {
class HttpClient;
}
namespace settings {
class Settings;
}

// The receiver's answer to a permission request, or why there is none. A closed port is a
// failure, not a refusal.
struct PermissionReply {
    http::HttpError error = http::HttpError::None;
    QString message;  // readable failure
    QString answer;   // the answer body as sent: "true", "false" or "BUSY"

    bool ok() const { return error == http::HttpError::None; }
    permission::Answer kind() const { return permission::parseAnswer(answer.toUtf8()); }
};

// The sending side of the permission handshake.
class PermissionClient : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const PermissionReply&)>;

    // The name and id are read from the settings for every request.
    // Requests leave from `source` (null: the system's choice).
    PermissionClient(const settings::Settings& settings, PlatformKind platform, QHostAddress source = {},
                     QObject* parent = nullptr);

    // Posts name " // " id and the count to ip:9094. There is no answer time-out: the receiving
    // user may take as long as they like (connecting is still bounded). `done` runs once, from
    // the event loop (never, when this object is destroyed first).
    void requestPermission(const QString& ip, int fileCount, Callback done,
                           quint16 port = permission::kPort);

private:
    const settings::Settings& m_settings;
    PlatformKind m_platform;
    QHostAddress m_source;
};

} // namespace ovra
