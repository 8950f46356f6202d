import QtQuick
import Ovra.Components
import Ovra.Ui.Native

// What onboarding on Android asks for. The sheet cannot be dismissed until every permission is
// granted; then it closes itself with true.
Flickable {
    id: root

    property var sheet
    // Off for a still picture: the sheet then stays open when everything is granted.
    property bool autoClose: true
    readonly property PermissionsController controller: Gui.createPermissions(root)
    readonly property real screenWidth: Window.width

    contentHeight: column.implicitHeight
    boundsBehavior: Flickable.DragAndOvershootBounds
    clip: true

    Component.onCompleted: {
        controller.autoClose = autoClose
        controller.refresh()
    }
    onSheetChanged: {
        if (sheet)
            sheet.dismissible = Qt.binding(() => root.controller.allGranted)
    }

    Connections {
        target: root.controller
        function onRefused(text) { Au.showAuToast(root, text, 2) }
        function onCloseRequested() {
            if (root.sheet)
                root.sheet.done(true)
        }
    }

    Column {
        id: column
        width: root.width
        spacing: 14

        SheetHeader {
            width: parent.width
            glyph: root.controller.allGranted ? "\uf058" : "\uf06a" // circle-check, circle-exclamation
            title: "Permissions " + (root.controller.allGranted ? "granted!" : "needed")
            subtitle: "Ovra needs some permissions to function optimally."
        }

        Column {
            width: parent.width
            spacing: 22

            PermissionRow {
                objectName: "cameraRow"
                width: parent.width
                screenWidth: root.screenWidth
                title: "Camera"
                glyph: "\uf030"
                description: "Scan QR codes"
                granted: root.controller.camera
                onRequested: root.controller.request("camera")
            }

            PermissionRow {
                objectName: "locationRow"
                width: parent.width
                screenWidth: root.screenWidth
                title: "Location"
                glyph: "\uf124"
                description: "Discover other devices (coming soon)"
                granted: root.controller.location
                onRequested: root.controller.request("location")
            }

            PermissionRow {
                objectName: "storageRow"
                width: parent.width
                screenWidth: root.screenWidth
                title: "Storage"
                glyph: "\uf07b"
                description: "Save and share files"
                granted: root.controller.storage
                onRequested: root.controller.request("storage")
            }
        }
    }
}
