import QtQuick
import Ovra.Components
import Ovra.Ui

// The data-collection notice: what the error log and the telemetry contain, how often they are
// uploaded and how the maker uses them.
Flickable {
    id: root

    property var sheet

    readonly property var sections: [
        { heading: "Error logs",
          text: "Ovra automatically logs any errors that may turn up during your usage. It contains the timestamp of the error, its source, and the error message. It may also contain some private information such as the local IPv4 address." },
        { heading: "Telemetry Data",
          text: "Ovra automatically collects some data from your usage - the speed of the transfer, total number of bytes transferred, number of files transferred and number of individual file types (.jpg, etc.) transferred." },
        { heading: "Anonymity",
          text: "All data from Ovra is anonymously collected and uploaded with randomly generated file names. The error log may contain the device manufacturer, model, operating system and the version of Ovra installed." },
        { heading: "Frequency of data collection",
          text: "Ovra uploads telemetry (analytical) data and error logs (if any) once every day." },
        { heading: "How Corvane uses your data",
          text: "Corvane may analyze any error logs to identify bugs that exist within Ovra. Corvane utilizes the analytical data collected for marketing purposes as well as internal purposes." },
        { heading: "Commitment to your privacy",
          text: "Corvane is committed to your privacy. All data collected by Ovra is anonymous, so your identity is never linked to it." }
    ]

    contentHeight: column.implicitHeight
    boundsBehavior: Flickable.DragAndOvershootBounds
    clip: true

    Column {
        id: column
        width: root.width

        SheetHeader {
            width: parent.width
            glyph: "\uf132" // shield
            title: "Corvane & Your Data"
            subtitle: "We believe in complete transparency when it comes to your data and your privacy."
        }

        Item { width: 1; height: 14 }

        Repeater {
            model: root.sections

            Column {
                width: column.width

                AuText {
                    width: parent.width
                    textStyle: "bodyLarge"
                    text: modelData.heading
                    color: UiUtils.alpha(UiUtils.theme.colors.onBackground, 0.5)
                }

                Item { width: 1; height: 8 }

                AuText {
                    width: parent.width
                    textStyle: "bodyMedium"
                    text: modelData.text
                    wrapMode: Text.WordWrap
                    maximumLineCount: 100
                    elide: Text.ElideNone
                }

                Item { width: 1; height: 22 }
            }
        }

        OvraButton {
            objectName: "agreeButton"
            anchors.horizontalCenter: parent.horizontalCenter
            height: 36
            width: Math.min(column.width, agreeMetrics.advanceWidth + 2 * sidePadding + 2)
            radius: height / 2
            textStyle: "bodyMedium"
            text: agreeMetrics.text
            onTapped: if (root.sheet) root.sheet.done(true)

            TextMetrics {
                id: agreeMetrics
                font.family: UiUtils.theme.text.bodyMedium.family
                font.pixelSize: UiUtils.theme.text.bodyMedium.pixelSize
                text: "By using Ovra, you agree to the privacy policy."
            }
        }

        Item { width: 1; height: 44 }
    }
}
