import QtQuick
import Ovra.Components
import Ovra.Ui

// A titled group of rows: the title faint above, the rows, then a gap before the next group.
Column {
    id: section

    property string title
    property real screenHeight: 800
    default property alias rows: rowColumn.data

    AuText {
        width: section.width
        textStyle: "bodyLarge"
        text: section.title
        color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.33)
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Item { width: 1; height: 0.02 * section.screenHeight }

    Column {
        id: rowColumn
        width: section.width
        spacing: 22
    }

    Item { width: 1; height: 0.05 * section.screenHeight }
}
