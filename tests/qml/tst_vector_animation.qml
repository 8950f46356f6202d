import QtQuick
import QtTest
import Ovra.Components

TestCase {
    id: tc
    name: "VectorAnimation"
    width: 300
    height: 300
    visible: true
    when: windowShown

    Component { id: spinnerComponent; AuSpinner { size: 60; thickness: 8 } }
    Component { id: ringComponent; AuCircularProgressIndicator { size: 60 } }
    Component { id: playerComponent; AuVectorAnimation { width: 40; height: 40 } }

    function test_spinner_loads_on_the_next_turn_and_loops() {
        const spinner = createTemporaryObject(spinnerComponent, tc)
        compare(spinner.loaded, false)
        tryCompare(spinner, "loaded", true, 1000)
        const player = spinner.children[0]
        verify(player.playing)
        // Looping: the position keeps wrapping inside the 1400 ms animation.
        let wrapped = false
        let last = player.position
        tryVerify(() => {
            if (player.position < last)
                wrapped = true
            last = player.position
            return wrapped
        }, 5000)
        verify(player.playing)
        verify(player.position < 1400)
    }

    function test_progress_ring_fills_over_its_duration_and_stops() {
        const ring = createTemporaryObject(ringComponent, tc, { duration: 400 })
        const finished = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: 'finished' }", tc)
        finished.target = ring
        tryCompare(ring, "loaded", true, 1000)
        verify(ring.running)
        finished.wait(5000)
        compare(ring.progress, 1)
        verify(!ring.running)
    }

    function test_progress_ring_speed_follows_duration() {
        const ring = createTemporaryObject(ringComponent, tc, { duration: 4000 })
        tryCompare(ring, "loaded", true, 1000)
        const player = ring.children[0]
        fuzzyCompare(player.speed, 0.25, 1e-9)
        ring.duration = 250
        fuzzyCompare(player.speed, 4, 1e-9)
    }

    function test_main_artboard_and_one_shot_from_a_file() {
        const player = createTemporaryObject(playerComponent, tc,
                                             { source: Qt.resolvedUrl("data/two_artboards.riv"), animation: "blink" })
        tryCompare(player, "loaded", true, 1000)
        tryCompare(player, "playing", false, 3000)
        compare(player.position, 200)
    }

    function test_unknown_animation_loads_but_does_not_play() {
        const player = createTemporaryObject(playerComponent, tc,
                                             { source: Qt.resolvedUrl("data/two_artboards.riv"), animation: "nope" })
        tryCompare(player, "loaded", true, 1000)
        verify(!player.playing)
    }

    function test_broken_files_leave_the_item_empty_data() {
        return ["not_json", "wrong_format", "wrong_version", "no_artboard", "unknown_shape", "unsorted_keys",
                "zero_size", "bad_colour", "missing_file"].map(n => ({ tag: n, file: "data/" + n + ".riv" }))
    }
    function test_broken_files_leave_the_item_empty(data) {
        const broken = createTemporaryObject(playerComponent, tc,
                                             { source: Qt.resolvedUrl(data.file), animation: "loading" })
        // Loads are queued in creation order: once the good one has loaded, the broken one has been tried.
        const good = createTemporaryObject(playerComponent, tc,
                                           { source: "qrc:/assets/rive/auspinner.riv", animation: "loading" })
        tryCompare(good, "loaded", true, 1000)
        verify(!broken.loaded)
        verify(!broken.playing)
    }
}
