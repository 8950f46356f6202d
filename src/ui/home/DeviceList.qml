import QtQuick
import Ovra.Components

// One tile per discovered device, in discovery order. A change in the number of devices makes
// every tile afresh (and replays their entry); other changes keep the tiles in place.
Column {
    id: list
    required property var page
    required property var home
    property real screenHeight
    property real screenWidth

    objectName: "deviceList"

    Repeater {
        id: repeater
        // Keyed by the count: a new count makes the Repeater build every tile again.
        model: list.home.deviceCount
        DeviceTile {
            width: list.width
            home: list.home
            device: list.home.devices[index] || ({})
            screenHeight: list.screenHeight
            screenWidth: list.screenWidth
            onPickFiles: (tileModel) => list.page.pickFiles(tileModel)
        }
    }
}
