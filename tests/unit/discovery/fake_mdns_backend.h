/*
 * An in-memory mDNS backend for tests. createAnnouncement and createBrowser hand out fake objects
 * and keep QPointer handles to them, so a test can drive them and also see when the code under
 * test has deleted them. An announcement enters Registering at once and reaches Established or
 * Failed on the next event-loop turn, depending on announceFailure. A browser reports running on
 * the next turn and delivers events only when a test calls push().
 */
#pragma once

#include "core/mdns/mdns_backend.h"

#include <QPointer>
#include <QTimer>

#include <vector>

namespace ovra::test {

// An mDNS service in memory: announcements establish (or fail) on the next event-loop turn,
// browsers run at once and deliver whatever events a test pushes into them.
class FakeMdnsBackend : public mdns::MdnsBackend {
public:
    class Announcement : public mdns::MdnsAnnouncement {
    public:
        Announcement(mdns::ServiceInfo service, std::optional<QString> failure)
            : m_failure(std::move(failure))
        {
            // m_service is a base-class member, so it is set in the body, not in the initializer
            // list.
            m_service = std::move(service);
        }
        void start() override
        {
            setState(State::Registering);
            QTimer::singleShot(0, this, [this] {
                if (m_failure) {
                    setState(State::Failed);
                    // The failure always carries Kind::Unavailable, with announceFailure as its
                    // message.
                    emit failed(mdns::MdnsError::Kind::Unavailable, *m_failure);
                    return;
                }
                setState(State::Established);
                emit established();
            });
        }
        void stop() override
        {
            QTimer::singleShot(0, this, [this] {
                setState(State::Stopped);
                emit stopped();
            });
        }

    private:
        std::optional<QString> m_failure;
    };

    class Browser : public mdns::MdnsBrowser {
    public:
        void start() override
        {
            QTimer::singleShot(0, this, [this] { emit running(); });
        }
        // Emits nothing; tests read stoppedFlag instead.
        void stop() override { stoppedFlag = true; }
        void push(const mdns::MdnsEvent& e) { emit event(e); }
        bool stoppedFlag = false;
    };

    std::unique_ptr<mdns::MdnsAnnouncement> createAnnouncement(const mdns::ServiceInfo& service) override
    {
        // announceFailure is copied at creation, so changing it later affects only announcements
        // created afterwards.
        auto announcement = std::make_unique<Announcement>(service, announceFailure);
        announcements.push_back(announcement.get());
        return announcement;
    }
    std::unique_ptr<mdns::MdnsBrowser> createBrowser(const QString& type) override
    {
        browsedTypes << type;
        auto browser = std::make_unique<Browser>();
        browsers.push_back(browser.get());
        return browser;
    }

    std::optional<QString> announceFailure;
    std::vector<QPointer<Announcement>> announcements;
    std::vector<QPointer<Browser>> browsers;
    QStringList browsedTypes;
};

} // namespace ovra::test
