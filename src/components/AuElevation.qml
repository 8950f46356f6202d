pragma Singleton
import QtQuick

// The shared card shadow, for AuShadow.shadows.
QtObject {
    readonly property var elevation1: [
        { color: Qt.rgba(0, 0, 0, 0.15), offsetX: 6, offsetY: 6, blur: 13, spread: -4 },
        { color: Qt.rgba(0, 0, 0, 0.05), offsetX: -1, offsetY: 0, blur: 3, spread: 0 }
    ]
}
