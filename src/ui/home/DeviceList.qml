import QtQuick
import Ovra.Components

// One tile per discovered device, in discovery order. Tiles follow their device: a new device
// adds a tile and a device that leaves takes only its own, so the others (a send in progress,
// the handles assistive technology holds) stay as they are. When the number of devices
// changes, every tile plays its entry animation again.
Column {
    id: list
    required property var page
    required property var home
    property real screenHeight
    property real screenWidth

    objectName: "deviceList"

    Repeater {
        id: repeater
        model: list.home.deviceModel
        onCountChanged: {
            for (let i = 0; i < count; ++i) {
                const tile = itemAt(i)
                if (tile)
                    tile.playEntry()
            }
        }
        DeviceTile {
            width: list.width
            home: list.home
            screenHeight: list.screenHeight
            screenWidth: list.screenWidth
            onPickFiles: (tileModel) => list.page.pickFiles(tileModel)
        }
    }
}
