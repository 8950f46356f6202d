import QtQuick
import Ovra.Components

// What the share page becomes on mobile data: nothing can be sent from here then.
Rectangle {
    id: page
    objectName: "shareMobileDataPage"

    color: UiUtils.theme.colors.background

    AuText {
        anchors.centerIn: parent
        width: parent.width - 2 * 0.085 * parent.width
        horizontalAlignment: Text.AlignHCenter
        textStyle: "bodyLarge"
        color: UiUtils.theme.colors.onBackground
        wrapMode: Text.WordWrap
        maximumLineCount: 10
        text: "Share intent currently unsupported on mobile data. Please open Ovra manually."
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
