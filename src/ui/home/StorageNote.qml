import QtQuick
import Ovra.Components

// Where received files go.
AuText {
    property var home
    objectName: "storageNote"
    textStyle: "bodyMedium"
    opacity: 0.33
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.Wrap
    maximumLineCount: 6
    text: home ? home.storageNote : "Loading..."
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
