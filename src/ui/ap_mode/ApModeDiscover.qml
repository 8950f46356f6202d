import QtQuick
import QtQuick.Layouts
import Ovra.Components

// The nearby-devices section of the AP-mode page: only its header and a spinner; no list of
// devices follows.
Column {
    id: discover

    required property real screenWidth
    readonly property real margin: 0.085 * screenWidth

    RowLayout {
        x: discover.margin
        width: discover.width - 2 * discover.margin
        spacing: 8

        Column {
            Layout.fillWidth: true
            spacing: 8
            AuText {
                width: parent.width
                textStyle: "displayMedium"
                text: "Devices Near You"
                maximumLineCount: 1
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            AuText {
                width: parent.width
                textStyle: "bodyMedium"
                opacity: 0.5
                text: "tap on a device to connect to it"
                maximumLineCount: 1
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        AuSpinner {
            Layout.alignment: Qt.AlignVCenter
            size: 42
            thickness: 22
            color: UiUtils.theme.colors.onBackground
            Accessible.role: Accessible.Animation
            Accessible.name: "Looking for devices"
        }
    }

    Item { width: 1; height: 14 }
    Rectangle {
        x: discover.margin
        width: discover.width - 2 * discover.margin
        height: 1
        color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.05)
    }
    Item { width: 1; height: 58 }
}
