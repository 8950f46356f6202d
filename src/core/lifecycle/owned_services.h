#pragma once

#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

namespace ovra {

// The services of one kind that a service set started, each under the handle the lifecycle
// keeps. Owns them: they are destroyed with it, newest first, or when told to forget one.
template <typename Handle, typename Service>
class OwnedServices {
public:
    OwnedServices() = default;
    OwnedServices(const OwnedServices&) = delete;
    OwnedServices& operator=(const OwnedServices&) = delete;
    ~OwnedServices() { clear(); }

    Handle add(std::unique_ptr<Service> service)
    {
        const Handle handle = Handle::next();
        m_entries.push_back({handle, std::move(service)});
        return handle;
    }

    // The service the handle names, or nullptr when it has gone.
    Service* find(Handle handle) const
    {
        for (const auto& [key, service] : m_entries) {
            if (key == handle)
                return service.get();
        }
        return nullptr;
    }

    void clear()
    {
        while (!m_entries.empty())
            m_entries.pop_back();
    }

    int size() const { return int(m_entries.size()); }

private:
    std::vector<std::pair<Handle, std::unique_ptr<Service>>> m_entries;
};

// Services of one kind owned elsewhere (their own service object keeps and ends them), named by
// handles; a service that has been deleted is simply not found.
template <typename Handle, typename Service>
class NamedServices {
public:
    Handle add(Service* service)
    {
        std::erase_if(m_entries, [](const auto& entry) { return entry.second.isNull(); });
        const Handle handle = Handle::next();
        m_entries.push_back({handle, QPointer<Service>(service)});
        return handle;
    }

    Service* find(Handle handle) const
    {
        for (const auto& [key, service] : m_entries) {
            if (key == handle)
                return service.data();
        }
        return nullptr;
    }

private:
    std::vector<std::pair<Handle, QPointer<Service>>> m_entries;
};

} // namespace ovra
