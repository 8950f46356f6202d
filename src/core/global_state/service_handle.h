#pragma once

#include <QtGlobal>

#include <compare>

namespace ovra {

// Names one running service of one kind. The service set that started the service owns it; a
// handle only names it, so a handle kept after its service has gone names nothing, and a handle
// of one kind cannot be given where another kind is asked for. Main thread only.
template <typename Kind>
class ServiceHandle {
public:
    ServiceHandle() = default;

    // A handle no other service of this kind has had in this process.
    static ServiceHandle next()
    {
        static quint64 last = 0;
        return ServiceHandle(++last);
    }

    explicit operator bool() const { return m_id != 0; }
    quint64 id() const { return m_id; }
    auto operator<=>(const ServiceHandle&) const = default;

private:
    explicit ServiceHandle(quint64 id) : m_id(id) {}

    quint64 m_id = 0;
};

struct FileTransferServerKind;
struct PermissionServerKind;
struct AnnouncementKind;

using FileTransferServerHandle = ServiceHandle<FileTransferServerKind>;
using PermissionServerHandle = ServiceHandle<PermissionServerKind>;
using AnnouncementHandle = ServiceHandle<AnnouncementKind>;

} // namespace ovra
