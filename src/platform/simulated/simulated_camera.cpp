/*
 * A timer calls showNext every kFrameIntervalMs, and showNext lists the folder's readable PNG and
 * JPEG files by name and emits the next one's bytes, undecoded, as an encoded frame. Start and
 * stop change their counters only when the timer really changes state.
 */
#include "platform/simulated/simulated_camera.h"

#include <QDir>
#include <QFile>

namespace ovra {

SimulatedCamera::SimulatedCamera(QObject* parent) : Camera(parent)
{
    m_timer.setInterval(kFrameIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &SimulatedCamera::showNext);
}

void SimulatedCamera::start()
{
    if (m_timer.isActive())
        return;
    ++m_starts;
    m_timer.start();
}

void SimulatedCamera::stop()
{
    if (!m_timer.isActive())
        return;
    ++m_stops;
    m_timer.stop();
}

void SimulatedCamera::showNext()
{
    if (m_folder.isEmpty())
        return;
    // Listed afresh every frame: pictures come and go while the camera runs.
    const QFileInfoList pictures = QDir(m_folder).entryInfoList(
        {QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")},
        QDir::Files | QDir::Readable, QDir::Name);
    if (pictures.isEmpty())
        return;
    // m_next carries on across listings, so with three pictures the frames go 0, 1, 2, 0 and so
    // on.
    const QFileInfo& picture = pictures.at(m_next++ % pictures.size());
    // An oversized picture still uses up its turn, because m_next has already moved on.
    if (picture.size() > kMaxPictureBytes)
        return;
    QFile file(picture.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    CameraFrame frame;
    frame.encoded = file.read(kMaxPictureBytes);
    emit frameReady(frame);
}

} // namespace ovra
