#pragma once

#include <QStringList>

#include <functional>

namespace ovra {

// A platform's own pickers. `done` gets the picked paths in the picker's order, empty when the
// user cancelled. Platforms without one (the desktops) leave the choice to the window's file
// dialog.
class FilePicker {
public:
    virtual ~FilePicker() = default;

    // Files of any type, several allowed.
    virtual void pickFiles(std::function<void(QStringList)> done) = 0;
    // The gallery (phones): one video, or several images.
    virtual void pickFromGallery(bool video, std::function<void(QStringList)> done) = 0;
};

} // namespace ovra
