import QtQuick
import Ovra.Components

// One permission: its glyph tile, title and description on the left, the action tile on the
// right (an arrow to ask, a check once granted).
Item {
    id: row

    property string title
    property string glyph
    property string description
    property bool granted: false
    property real screenWidth: 0

    signal requested()

    height: 48

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: row.granted ? 36 : 48
            height: width
            radius: 14
            color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.05)
            Behavior on width { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }

            AuGlyph {
                anchors.centerIn: parent
                glyph: row.glyph
                size: 14
                color: UiUtils.theme.colors.onBackground
            }
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            AuText {
                width: 0.33 * row.screenWidth
                textStyle: "bodyLarge"
                text: row.title
            }

            AuText {
                width: 0.5 * row.screenWidth
                textStyle: "bodyMedium"
                text: row.description
                color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.5)
            }
        }
    }

    AuBouncer {
        objectName: "action"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: row.granted ? 36 : 48
        height: width
        Behavior on width { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
        Accessible.role: Accessible.Button
        accessibleName: row.title
        accessibleDescription: row.granted ? "Granted" : row.description
        onTapped: row.requested()

        Rectangle {
            width: parent.width
            height: parent.height
            radius: 14
            color: row.granted ? UiUtils.theme.colors.primary
                               : UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.05)
            Behavior on color { ColorAnimation { duration: 250 } }

            AuGlyph {
                anchors.centerIn: parent
                glyph: row.granted ? "\uf00c" : "\uf061" // check, arrow-right
                size: 14
                color: row.granted ? UiUtils.theme.colors.onPrimary : UiUtils.theme.colors.onBackground
            }
        }
    }
}
