import QtQuick
import Ovra.Components

// One screen of every kit component, for looking at: components on the left, a dialog and a
// bottom sheet on two phone-sized screens to the right. Rendered by ovra_gallery_shot.
Rectangle {
    id: gallery
    property bool dark: false
    width: 1440
    height: 900
    color: UiUtils.theme.colors.background

    Component.onCompleted: UiUtils.theme = dark ? UiUtils.dark : UiUtils.light

    // Each toast sits in a full-height invisible screen, shifted up so the four do not overlap.
    Repeater {
        model: [
            { kind: 0, text: "Restart Ovra to see changes." },
            { kind: 1, text: "Device is busy receiving files." },
            { kind: 2, text: "Could not reach Pixel 8." },
            { kind: 3, text: "Received 3 files. Tap to view." }
        ]
        Item {
            width: 480
            height: 900
            y: -index * 72
            AuToast { text: modelData.text; kind: modelData.kind; displayDuration: 1e9 }
        }
    }

    Column {
        x: 24
        y: 24
        width: 432
        spacing: 14

        AuText { textStyle: "displayLarge"; text: "Ovra components" }
        AuText { textStyle: "displayMedium"; text: "Apfel Grotezk display medium" }
        AuText { textStyle: "bodyLarge"; text: "Work Sans body large: the quick brown fox" }
        AuText { textStyle: "bodyMedium"; text: "Work Sans body medium: jumps over the lazy dog" }

        Row {
            spacing: 14
            AuSwitch { value: true }
            AuSwitch { value: false }
            AuBouncer {
                Rectangle {
                    width: 148; height: 36; radius: 14
                    color: UiUtils.theme.colors.primary
                    AuText {
                        anchors.centerIn: parent
                        textStyle: "bodyLarge"
                        text: "Get Ovra"
                        color: UiUtils.theme.colors.onPrimary
                    }
                }
            }
        }

        Row {
            spacing: 22
            AuSpinner { size: 36; thickness: 4 }
            AuSpinner { size: 36; thickness: 8; color: UiUtils.theme.colors.secondary }
            AuCircularProgressIndicator { size: 36; duration: 4000 }
            AuCircularProgressIndicator { size: 60; duration: 1000 }
        }

        Item {
            width: parent.width
            height: 110
            AuShadow { anchors.fill: card; radius: 22 }
            Rectangle {
                id: card
                anchors.fill: parent
                anchors.margins: 8
                radius: 22
                color: UiUtils.theme.colors.surface
                Flow {
                    anchors.fill: parent
                    anchors.margins: 14
                    spacing: 18
                    Repeater {
                        model: ["jpg", "mp4", "mp3", "pdf", "docx", "pptx", "xlsx", "zip"]
                        Column {
                            spacing: 4
                            AuGlyph { anchors.horizontalCenter: parent.horizontalCenter; icon: Au.getFileIcon(modelData); size: 22 }
                            AuText { anchors.horizontalCenter: parent.horizontalCenter; text: modelData }
                        }
                    }
                }
            }
        }

        Row {
            spacing: 14
            AuGlyph { glyph: "\uf029"; size: 22 }
            AuGlyph { glyph: "\uf013"; size: 22 }
            AuGlyph { glyph: "\uf058"; glyphStyle: "regular"; size: 22 }
            AuGlyph { glyph: "\uf5b3"; glyphStyle: "regular"; size: 22 }
            AuGlyph { glyph: "\uf09b"; glyphStyle: "brands"; size: 22 }
            AuGlyph { glyph: "\uf16d"; glyphStyle: "brands"; size: 22 }
            AuGlyph { glyph: "\uf17b"; glyphStyle: "brands"; size: 22 }
        }
    }

    Rectangle {
        id: dialogScreen
        x: 480
        width: 480
        height: 900
        color: "transparent"
        border.color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.1)
    }
    AuDialog {
        parent: dialogScreen
        heightFraction: 0.25
        modal: false
        dim: false
        closePolicy: AuDialog.NoAutoClose
        visible: true
        Column {
            spacing: 14
            AuText { textStyle: "displayMedium"; text: "Pixel 8 wants to send" }
            AuText { textStyle: "bodyMedium"; text: "3 files" }
        }
    }

    Rectangle {
        id: sheetScreen
        x: 960
        width: 480
        height: 900
        color: UiUtils.alpha("black", 0.3)
    }
    AuBottomSheet {
        parent: sheetScreen
        size: BottomSheetSize.Custom
        customHeight: 174
        modal: false
        dim: false
        closePolicy: AuBottomSheet.NoAutoClose
        visible: true
        AuText { textStyle: "bodyLarge"; text: "Select files, images or video" }
    }
}
