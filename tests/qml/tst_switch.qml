import QtQuick
import QtTest
import Ovra.Components

TestCase {
    id: tc
    name: "AuSwitch"
    width: 200
    height: 100
    visible: true
    when: windowShown

    property bool parentValue: false

    Component {
        id: switchComponent
        AuSwitch { value: tc.parentValue }
    }

    SignalSpy { id: vibrations; target: AuSystem; signalName: "vibrationRequested" }

    function init() {
        parentValue = false
        vibrations.clear()
    }

    function test_first_tap_reports_true_when_built_off() {
        const sw = createTemporaryObject(switchComponent, tc)
        const reported = []
        sw.switched.connect(v => reported.push(v))
        compare(sw.toggled, false)
        compare(sw.width, 58)
        compare(sw.height, 36)
        mouseClick(sw)
        compare(reported, [true])
        compare(sw.toggled, true)
        mouseClick(sw)
        compare(reported, [true, false])
        compare(sw.toggled, false)
    }

    function test_each_tap_asks_for_a_short_pulse() {
        const sw = createTemporaryObject(switchComponent, tc)
        mouseClick(sw)
        compare(vibrations.count, 1)
        compare(vibrations.signalArguments[0][0], [0, 5])
        compare(vibrations.signalArguments[0][1], 128)
    }

    function test_keeps_own_state_when_parent_changes_initial_value() {
        parentValue = true
        const sw = createTemporaryObject(switchComponent, tc)
        compare(sw.toggled, true)
        parentValue = false
        compare(sw.value, false)
        compare(sw.toggled, true)
        mouseClick(sw)
        compare(sw.toggled, false)
        parentValue = true
        compare(sw.toggled, false)
    }
}
