import QtQuick
import Ovra.Components
import Ovra.Components.Native
import Ovra.Ui
import Ovra.Ui.Native

// One received file: its name and kind tag, then its size and time, its folders, or that it
// is gone. Used as the history list's delegate (the model's roles arrive as properties).
FocusButton {
    id: item

    required property int index
    required property string name
    required property string tag
    required property color tagBackground
    required property color tagTextColor
    required property int fileState
    required property string detail
    required property string pathDetail
    property real screenWidth: 400
    property bool showPaths: false

    signal openRequested()

    height: content.height
    accessibleName: name + ", " + (showPaths ? pathDetail : detail)
    onTapped: item.openRequested()

    Column {
        id: content
        width: item.width
        spacing: 8

        Row {
            spacing: 8

            AuText {
                objectName: "nameText"
                width: Math.min(implicitWidth, 0.66 * item.screenWidth, item.width - tagPill.width - 8)
                textStyle: "bodyLarge"
                color: UiUtils.theme.colors.onBackground
                wrapMode: Text.WrapAnywhere
                maximumLineCount: 2
                text: item.name
            }

            Rectangle {
                id: tagPill
                objectName: "tag"
                anchors.verticalCenter: parent.verticalCenter
                height: 14
                width: tagText.implicitWidth + 16
                radius: 100
                // Android harmonises the design colour with the system's primary colour.
                color: Gui.platformName === "Android"
                       ? AuKit.harmonize(item.tagBackground, UiUtils.theme.colors.primary)
                       : item.tagBackground

                Text {
                    id: tagText
                    objectName: "tagText"
                    anchors.centerIn: parent
                    font.family: UiUtils.textFamily
                    font.pixelSize: 10
                    color: item.tagTextColor
                    text: item.tag
                }
            }
        }

        AuText {
            objectName: "detailText"
            width: item.width
            textStyle: "bodyMedium"
            opacity: 0.5
            elide: Text.ElideRight
            text: item.showPaths ? item.pathDetail : item.detail
        }
    }
}
