/*
 * Tracks the onboarding permission flags and closes the sheet once all are granted. refresh()
 * reads the current status from the platform, and request() asks for one permission whose answer
 * arrives later in a callback. Both write the matching flag through flagFor() and then call
 * check(). Gallery starts granted and is never asked for, so completion rests on camera, storage
 * and location.
 */
#include "ui/setup/permissions_controller.h"

#include <QTimer>

#include <optional>

namespace ovra::ui {

namespace {

std::optional<Permission> permissionNamed(const QString& which)
{
    if (which == QLatin1String("camera"))
        return Permission::Camera;
    if (which == QLatin1String("storage"))
        return Permission::Storage;
    if (which == QLatin1String("location"))
        return Permission::Location;
    return std::nullopt;
}

} // namespace

PermissionsController::PermissionsController(Platform& platform, QObject* parent)
    : QObject(parent), m_platform(&platform)
{
}

void PermissionsController::setAutoClose(bool value)
{
    if (value == m_autoClose)
        return;
    m_autoClose = value;
    emit autoCloseChanged();
}

bool* PermissionsController::flagFor(Permission permission)
{
    switch (permission) {
    case Permission::Camera: return &m_camera;
    case Permission::Gallery: return &m_gallery;
    case Permission::Storage: return &m_storage;
    case Permission::Location: return &m_location;
    }
    return nullptr;
}

void PermissionsController::refresh()
{
    if (!m_platform)
        return;
    // Gallery is left out here, so flagFor() always returns a flag for these three and never null.
    for (Permission p : {Permission::Camera, Permission::Storage, Permission::Location})
        *flagFor(p) = m_platform->permissionGranted(p);
    emit changed();
    check();
}

void PermissionsController::request(const QString& which)
{
    const auto permission = permissionNamed(which);
    if (!permission || !m_platform)
        return;
    // The answer may come after the controller is destroyed; the guarded pointer makes such a late
    // answer do nothing.
    m_platform->requestPermission(*permission, [self = QPointer(this), p = *permission](bool granted) {
        if (!self)
            return;
        *self->flagFor(p) = granted;
        emit self->changed();
        if (!granted)
            emit self->refused(kRefusedText);
        self->check();
    });
}

void PermissionsController::check()
{
    if (!(m_camera && m_gallery && m_location && m_storage))
        return;
    if (!m_allGranted) {
        m_allGranted = true;
        emit changed();
    }
    // m_closeScheduled keeps later refreshes or requests from starting a second close timer once
    // everything is granted.
    if (!m_autoClose || m_closeScheduled)
        return;
    m_closeScheduled = true;
    QTimer::singleShot(kCloseAfterMs, this, &PermissionsController::closeRequested);
}

} // namespace ovra::ui
