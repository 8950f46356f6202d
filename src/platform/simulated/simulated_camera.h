#pragma once

#include "platform/camera.h"

#include <QString>
#include <QTimer>

namespace ovra {

// A camera that films a folder: while running it shows the picture files found there (PNG or
// JPEG, in name order, one after another), so a test puts a code in front of the scanner by
// writing a picture into the folder. Without a folder it runs but shows nothing.
class SimulatedCamera : public Camera {
    Q_OBJECT
public:
    // Pictures larger than this are skipped, as no camera frame is that large.
    static constexpr qint64 kMaxPictureBytes = 8 * 1024 * 1024;
    static constexpr int kFrameIntervalMs = 200;

    explicit SimulatedCamera(QObject* parent = nullptr);

    void start() override;
    void stop() override;
    bool running() const override { return m_timer.isActive(); }

    void setFolder(QString folder) { m_folder = std::move(folder); }
    QString folder() const { return m_folder; }
    // How often the camera was started and stopped.
    int starts() const { return m_starts; }
    int stops() const { return m_stops; }

private:
    void showNext();

    QString m_folder;
    QTimer m_timer;
    int m_next = 0;
    int m_starts = 0;
    int m_stops = 0;
};

} // namespace ovra
