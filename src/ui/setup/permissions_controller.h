#pragma once

#include "platform/platform.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

namespace ovra::ui {

// The permissions sheet of phone onboarding: camera, storage and location are asked for (the
// gallery needs no permission there); once all are granted the sheet closes itself.
class PermissionsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by Gui.createPermissions")
    Q_PROPERTY(bool camera READ camera NOTIFY changed)
    Q_PROPERTY(bool gallery READ gallery NOTIFY changed)
    Q_PROPERTY(bool storage READ storage NOTIFY changed)
    Q_PROPERTY(bool location READ location NOTIFY changed)
    Q_PROPERTY(bool allGranted READ allGranted NOTIFY changed)
    Q_PROPERTY(bool autoClose READ autoClose WRITE setAutoClose NOTIFY autoCloseChanged)

public:
    static constexpr int kCloseAfterMs = 800;
    static inline const QString kRefusedText = QStringLiteral("Permission not granted!");

    explicit PermissionsController(Platform& platform, QObject* parent = nullptr);

    bool camera() const { return m_camera; }
    bool gallery() const { return m_gallery; }
    bool storage() const { return m_storage; }
    bool location() const { return m_location; }
    bool allGranted() const { return m_allGranted; }
    // Off for a still picture of the sheet: it then stays open when everything is granted.
    bool autoClose() const { return m_autoClose; }
    void setAutoClose(bool value);

    // Reads the current status of camera, storage and location, then checks completion.
    Q_INVOKABLE void refresh();
    // Asks for "camera", "storage" or "location" (also when already granted).
    Q_INVOKABLE void request(const QString& which);

signals:
    void changed();
    void autoCloseChanged();
    // The user refused; the sheet shows the error toast kRefusedText.
    void refused(const QString& text);
    // Everything is granted and the sheet should close with true.
    void closeRequested();

private:
    void check();
    bool* flagFor(Permission permission);

    QPointer<Platform> m_platform;
    bool m_camera = false;
    bool m_gallery = true;
    bool m_storage = false;
    bool m_location = false;
    bool m_allGranted = false;
    bool m_autoClose = true;
    bool m_closeScheduled = false;
};

} // namespace ovra::ui
