"""A device tile stays the same control while other devices come: window A on 127.0.0.2 finds
Bob (an `ovra serve` on 127.0.0.3) by its sweep, and the send button that assistive technology
holds for Bob is still alive and still Bob's after Carol (127.0.0.4) has joined the list."""
import os
import re
import sys

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ovra_window import Window, fail, is_alive, main, onboard, same_control, start_cli  # noqa: E402


def serve(data_dir, address, name):
    os.makedirs(data_dir + "-in", exist_ok=True)
    return start_cli("--data-dir", data_dir, "--address", address, "serve", "--name", name,
                     "--storage", data_dir + "-in", log_path=data_dir + ".log")


def test_a_tile_survives_another_device_joining():
    onboard("a", "Alice")
    peers = []
    try:
        with Window("a", "127.0.0.2") as a:
            peers.append(serve("b", "127.0.0.3", "Bob"))
            bob = a.find(pyatspi.ROLE_PUSH_BUTTON, re.compile(r"\bBob\b"))
            peers.append(serve("c", "127.0.0.4", "Carol"))
            a.find(pyatspi.ROLE_PUSH_BUTTON, re.compile(r"\bCarol\b"))
            if not is_alive(bob):
                fail("Bob's send button went away when Carol joined")
            if "Bob" not in (bob.name or ""):
                fail(f"the control held for Bob now reads {bob.name!r}")
            # And it is the control the window shows for Bob now, not a stale copy.
            current = a.find(pyatspi.ROLE_PUSH_BUTTON, re.compile(r"\bBob\b"))
            if not same_control(current, bob):
                fail("Bob's tile was made again when Carol joined")
    finally:
        for peer in peers:
            peer.stop()


if __name__ == "__main__":
    main([test_a_tile_survives_another_device_joining])
