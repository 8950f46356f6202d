import QtQuick
import Ovra.Components
import Ovra.Ui

// A label (and description) with a round glyph button at the right end; the button is named
// after the row.
Item {
    id: row

    property string title
    property string description
    property string glyph
    property string glyphStyle: "solid"
    property real glyphSize: 14
    property alias button: action

    signal triggered()

    width: parent ? parent.width : 0
    height: Math.max(label.height, action.height)

    RowLabel {
        id: label
        anchors.left: parent.left
        anchors.right: action.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        title: row.title
        description: row.description
    }

    RoundActionButton {
        id: action
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        accessibleName: row.title
        glyph: row.glyph
        glyphStyle: row.glyphStyle
        glyphSize: row.glyphSize
        onTapped: row.triggered()
    }
}
