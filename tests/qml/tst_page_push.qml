import QtQuick
import QtTest
import Ovra.Components

TestCase {
    id: tc
    name: "PagePush"
    width: 400
    height: 800
    visible: true
    when: windowShown

    Component {
        id: stackComponent
        AuStackView {
            width: 400
            height: 800
            initialItem: Rectangle { objectName: "home"; color: "white" }
        }
    }
    Component { id: page; Rectangle { property string title; color: "grey" } }

    function cleanup() { Au.navigator = null }

    function test_push_adds_a_page_to_go_back_from() {
        const stack = createTemporaryObject(stackComponent, tc)
        const pushed = Au.pagePush(stack.currentItem, page, false, { title: "Settings" })
        verify(pushed)
        compare(pushed.title, "Settings")
        compare(stack.depth, 2)
        tryCompare(stack, "busy", false, 3000)
        compare(pushed.x, 0)
        stack.pop()
        compare(stack.depth, 1)
        compare(stack.currentItem.objectName, "home")
    }

    function test_erase_route_leaves_nothing_to_go_back_to() {
        const stack = createTemporaryObject(stackComponent, tc)
        Au.pagePush(stack.currentItem, page)
        Au.pagePush(stack.currentItem, page)
        tryCompare(stack, "busy", false, 3000)
        compare(stack.depth, 3)
        const home = Au.pagePush(stack.currentItem, page, true, { title: "Home" })
        tryCompare(stack, "busy", false, 3000)
        compare(stack.depth, 1)
        compare(stack.currentItem, home)
    }

    function test_falls_back_to_the_navigator_outside_a_stack() {
        const stack = createTemporaryObject(stackComponent, tc)
        compare(Au.pagePush(tc, page), null)
        Au.navigator = stack
        verify(Au.pagePush(tc, page))
        compare(stack.depth, 2)
    }

    function test_swipe_from_left_edge_goes_back() {
        const stack = createTemporaryObject(stackComponent, tc)
        Au.pagePush(stack.currentItem, page)
        tryCompare(stack, "busy", false, 3000)
        mouseDrag(stack, 5, 400, 250, 0)
        tryCompare(stack, "depth", 1, 3000)
    }

    function test_short_edge_swipe_stays() {
        const stack = createTemporaryObject(stackComponent, tc)
        const pushed = Au.pagePush(stack.currentItem, page)
        tryCompare(stack, "busy", false, 3000)
        mouseDrag(stack, 5, 400, 60, 0)
        tryCompare(pushed, "x", 0, 2000)
        compare(stack.depth, 2)
    }
}
