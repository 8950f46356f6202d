import QtQuick
import Ovra.Components
import Ovra.Ui

// A label on the left and its value, faint, on the right.
Item {
    id: row

    property string title
    property string value

    width: parent ? parent.width : 0
    height: Math.max(labelText.height, valueText.height)

    Accessible.role: Accessible.StaticText
    Accessible.name: title + ": " + value

    AuText {
        id: labelText
        anchors.left: parent.left
        textStyle: "bodyLarge"
        text: row.title
    }

    AuText {
        id: valueText
        objectName: "value"
        anchors.right: parent.right
        width: Math.min(implicitWidth, row.width - labelText.width - 16)
        horizontalAlignment: Text.AlignRight
        textStyle: "bodyLarge"
        opacity: 0.5
        text: row.value
    }
}
