import QtQuick
import Ovra.Components

// A fixed label: every transfer runs over TLS.
Row {
    id: badge
    property bool centred: false
    spacing: 14
    Accessible.role: Accessible.StaticText
    Accessible.name: label.text

    AuGlyph {
        glyph: "\uf023"
        size: UiUtils.theme.text.bodyMedium.pixelSize
        anchors.verticalCenter: parent.verticalCenter
        Accessible.ignored: true
    }
    AuText {
        id: label
        textStyle: "bodyMedium"
        text: "TLS Encryption Active"
        anchors.verticalCenter: parent.verticalCenter
        Accessible.ignored: true
    }
}
