import QtQuick
import QtTest
import Ovra.Components

TestCase {
    id: tc
    name: "AuBouncer"
    width: 300
    height: 200
    visible: true
    when: windowShown

    Component {
        id: bouncerComponent
        AuBouncer {
            x: 50
            y: 50
            Rectangle { width: 100; height: 50; color: "green" }
        }
    }

    Component {
        id: plainBouncer
        AuBouncer {
            Rectangle { width: 80; height: 40 }
        }
    }

    function test_takes_the_size_of_its_child() {
        const b = createTemporaryObject(bouncerComponent, tc)
        compare(b.width, 100)
        compare(b.height, 50)
    }

    function test_press_shrinks_release_springs_back_and_taps_at_once() {
        const b = createTemporaryObject(bouncerComponent, tc)
        let taps = 0
        b.tapped.connect(() => ++taps)
        mousePress(b, 50, 25)
        tryCompare(b, "scale", 0.92, 1000)
        compare(taps, 0)
        mouseRelease(b, 50, 25)
        compare(taps, 1)
        tryCompare(b, "scale", 1.0, 1500)
    }

    function test_long_press_is_not_a_tap() {
        const b = createTemporaryObject(bouncerComponent, tc)
        const longPresses = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: 'longPressed' }", tc)
        longPresses.target = b
        let taps = 0
        b.tapped.connect(() => ++taps)
        mousePress(b, 50, 25)
        longPresses.wait(3000)
        mouseRelease(b, 50, 25)
        compare(taps, 0)
        tryCompare(b, "scale", 1.0, 1500)
    }

    function test_tap_without_handlers_is_harmless() {
        const b = createTemporaryObject(plainBouncer, tc)
        mouseClick(b)
        tryCompare(b, "scale", 1.0, 1500)
    }
}
