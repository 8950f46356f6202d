import QtQuick
import Ovra.Components
import Ovra.Ui

// A row's title with its optional description under it.
Column {
    id: label

    property string title
    property string description

    spacing: 2

    AuText {
        width: label.width
        textStyle: "bodyLarge"
        text: label.title
        wrapMode: Text.WordWrap
        maximumLineCount: 2
    }

    AuText {
        width: label.width
        visible: label.description !== ""
        textStyle: "bodyMedium"
        opacity: 0.5
        text: label.description
        wrapMode: Text.WordWrap
        maximumLineCount: 3
    }
}
