import QtQuick
import Ovra.Components

// The rename field: large centred text, the generated name as hint, a 3-pixel primary cursor,
// no border and no counter.
Item {
    id: field

    property string hint
    property int maximumLength: 16
    property alias text: input.text
    readonly property var styleSpec: UiUtils.theme.text.displayLarge

    implicitHeight: input.implicitHeight

    TextInput {
        id: input
        anchors.fill: parent
        horizontalAlignment: TextInput.AlignHCenter
        verticalAlignment: TextInput.AlignVCenter
        maximumLength: field.maximumLength
        font.family: field.styleSpec.family
        font.pixelSize: field.styleSpec.pixelSize
        font.weight: field.styleSpec.weight
        color: field.styleSpec.color
        selectionColor: UiUtils.alpha(UiUtils.theme.colors.primary, 0.4)
        selectByMouse: true
        clip: true
        activeFocusOnTab: true
        Accessible.role: Accessible.EditableText
        Accessible.name: "Device name"
        Accessible.description: field.hint
        cursorDelegate: Rectangle {
            width: 3
            color: UiUtils.theme.colors.primary
            visible: input.cursorVisible
        }
    }

    AuText {
        anchors.fill: parent
        visible: input.text.length === 0
        textStyle: "displayLarge"
        text: field.hint
        color: UiUtils.alpha(field.styleSpec.color, 0.6)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        // The field announces the hint as its description.
        Accessible.ignored: true
    }
}
