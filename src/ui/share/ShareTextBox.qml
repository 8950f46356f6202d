import QtQuick
import Ovra.Components

// The shared text in a framed box that scrolls when the text is long.
Rectangle {
    id: box
    objectName: "sharedText"

    property string text
    property real screenWidth

    radius: 22
    color: "transparent"
    border.width: 3
    border.color: UiUtils.theme.colors.primary

    Flickable {
        id: scroll
        anchors.fill: parent
        anchors.margins: 0.05 * box.screenWidth
        contentHeight: body.height
        clip: true
        AuText {
            id: body
            width: scroll.width
            textStyle: "bodyLarge"
            text: box.text
            wrapMode: Text.Wrap
            maximumLineCount: 100000
            elide: Text.ElideNone
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
