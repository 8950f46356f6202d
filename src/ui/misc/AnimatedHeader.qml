import QtQuick
import Ovra.Components

// A phone, a pill sweeping across a track every 3 seconds, and a laptop that fills in three
// steps and empties: something travels from this device to the others.
Row {
    id: header

    // 0, 0.33, 0.66, 1, then 0 a second after 1.
    property real fillLevel: 0
    property int stepInterval: 3000
    property int emptyAfter: 1000
    property real sweep: -1

    spacing: 22

    function advance() {
        if (fillLevel === 0.66) {
            fillLevel = 1
            emptyTimer.restart()
        } else {
            fillLevel += 0.33
        }
    }

    Timer {
        id: stepTimer
        interval: header.stepInterval
        repeat: true
        running: true
        onTriggered: header.advance()
    }

    Timer {
        id: emptyTimer
        interval: header.emptyAfter
        onTriggered: header.fillLevel = 0
    }

    NumberAnimation on sweep {
        from: -1
        to: 1
        duration: 3000
        loops: Animation.Infinite
        easing.type: Easing.InOutCubic
    }

    AuGlyph {
        anchors.verticalCenter: parent.verticalCenter
        glyph: "\uf3cd" // mobile-screen-button
        size: 36
        color: UiUtils.theme.colors.primary
    }

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 90
        height: 8
        radius: 4
        clip: true
        color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.05)

        Rectangle {
            width: 36
            height: 8
            radius: 4
            x: (parent.width - width) / 2 + header.sweep * 100
            color: UiUtils.theme.colors.primary
        }
    }

    Item {
        anchors.verticalCenter: parent.verticalCenter
        width: laptop.implicitWidth
        height: laptop.implicitHeight

        AuGlyph {
            id: laptop
            anchors.centerIn: parent
            glyph: "\uf109" // laptop
            size: 36
            color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.15)
        }

        AuGlyph {
            objectName: "filledLaptop"
            anchors.centerIn: parent
            glyph: "\uf109"
            size: 36
            color: UiUtils.theme.colors.primary
            opacity: header.fillLevel
            Behavior on opacity { NumberAnimation { duration: 250 } }
        }
    }
}
