"""Sending from a device tile of the home screen, between two windows of one session: window A
on 127.0.0.2 finds window B on 127.0.0.3 by its subnet sweep, its tile's send button (found by
role and by B's name) sends what A's file picker answers, and B's request dialog is answered
through the accessibility bus.

A runs on the simulated Linux platform, whose file picker answers with OVRA_PICKED_FILES: a real
desktop asks its own file dialog, which is not what is under test here."""
import filecmp
import os
import re
import sys

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ovra_window import Window, fail, main, onboard  # noqa: E402

SENDER = "127.0.0.2"
RECEIVER = "127.0.0.3"


def make_file(name, size):
    with open(name, "wb") as f:
        f.write(os.urandom(size))
    return os.path.abspath(name)


def sender_window(picked):
    onboard("a", "Alice", "a-in", "Linux")
    return Window("a", SENDER, extra_args=["--platform", "Linux"],
                  env={"OVRA_PICKED_FILES": os.pathsep.join(picked)})


def receiver_window():
    onboard("b", "Bob", "b-in")
    return Window("b", RECEIVER)


def send_button(a):
    """B's tile on A: its send button is named with B's name once the sweep has found B."""
    return a.find(pyatspi.ROLE_PUSH_BUTTON, re.compile(r"\bBob\b"))


def toast(w, text):
    return w.find(pyatspi.ROLE_ALERT, text)


def request_dialog(b):
    return b.find(pyatspi.ROLE_DIALOG, re.compile(r"Alice.* wants to send you 1 file\.$"))


def test_accepted_file_arrives_whole():
    path = make_file("holiday.bin", 3 * 1024 * 1024 + 17)
    with receiver_window() as b, sender_window([path]) as a:
        b.wait_for_log("FILE TRANSFER SERVER: OK")
        a.press(send_button(a))
        dialog = request_dialog(b)
        b.press(b.find(pyatspi.ROLE_PUSH_BUTTON, "Accept", within=dialog))
        toast(a, "Finished!")
        received = os.path.join("b-in", "holiday.bin")
        if not os.path.exists(received) or not filecmp.cmp(path, received, shallow=False):
            fail("the received file differs from the sent one")
        # The tile is idle again and keeps its device.
        send_button(a)


def test_declined_request_says_so_on_the_sender():
    path = make_file("notes.bin", 2048)
    with receiver_window() as b, sender_window([path]) as a:
        b.wait_for_log("FILE TRANSFER SERVER: OK")
        a.press(send_button(a))
        dialog = request_dialog(b)
        b.press(b.find(pyatspi.ROLE_PUSH_BUTTON, "Decline", within=dialog))
        toast(a, "Receiver declined.")
        if os.path.exists(os.path.join("b-in", "notes.bin")):
            fail("a declined file was stored")
        send_button(a)


def test_stopped_peer_fails_to_connect_and_its_tile_leaves():
    path = make_file("late.bin", 512)
    with receiver_window() as b, sender_window([path]) as a:
        b.wait_for_log("FILE TRANSFER SERVER: OK")
        button = send_button(a)
        b.stop()
        a.press(button)
        toast(a, "Failed to connect.")
        a.wait_gone(pyatspi.ROLE_PUSH_BUTTON, re.compile(r"\bBob\b"))


if __name__ == "__main__":
    main([test_accepted_file_arrives_whole, test_declined_request_says_so_on_the_sender,
          test_stopped_peer_fails_to_connect_and_its_tile_leaves])
