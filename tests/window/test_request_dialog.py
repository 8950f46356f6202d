"""Transfer requests answered in the window's request dialog through the accessibility bus,
against real senders on other loopback addresses."""
import filecmp
import os
import re
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ovra_window import (DEFAULT_TIMEOUT, Window, fail, is_checked, main,  # noqa: E402
                         ovra, start_cli, text_of)

RECEIVER = "127.0.0.3"
CONNECT_SETTLE_S = 3.0


def set_up_receiver(data_dir):
    os.makedirs(data_dir + "-in", exist_ok=True)
    for key, value in (("name", "Receiver"), ("SETUP_COMPLETE", "true"),
                       ("storage_path", os.path.abspath(data_dir + "-in"))):
        ovra("--data-dir", data_dir, "settings", "set", key, value)


def set_up_sender(data_dir, name):
    ovra("--data-dir", data_dir, "settings", "set", "name", name)


def make_file(name, size):
    with open(name, "wb") as f:
        f.write(os.urandom(size))
    return os.path.abspath(name)


def send(data_dir, address, *paths):
    """Starts `ovra send` to the window. The window opens its message channel a moment after
    its other servers, so a sender that could not connect yet is started again (bounded)."""
    deadline = time.monotonic() + DEFAULT_TIMEOUT
    while True:
        sender = start_cli("--data-dir", data_dir, "--address", address, "send", "--to", RECEIVER,
                           *paths, log_path=f"{data_dir}.send.log")
        # A refused connection on loopback fails at once; a sender still running has connected.
        settle = time.monotonic() + CONNECT_SETTLE_S
        while sender.popen.poll() is None and time.monotonic() < settle:
            time.sleep(0.1)
        if sender.popen.poll() is None or "Failed to connect." not in sender.log():
            return sender
        sender.stop()
        if time.monotonic() > deadline:
            fail(f"the sender never reached the window:\n{sender.log()}")
        time.sleep(0.5)


def request_dialog(w, file_count, **kw):
    """The dialog asking about a request of `file_count` files (its name is the sentence)."""
    noun = "file" if file_count < 2 else "files"
    return w.find(pyatspi.ROLE_DIALOG, re.compile(f'" wants to send you {file_count} {noun}\\.$'), **kw)


def test_accept_stores_the_file():
    set_up_receiver("win")
    set_up_sender("alpha", "Alpha")
    path = make_file("photo.bin", 300 * 1024)
    with Window("win", RECEIVER) as w:
        w.wait_for_log("FILE TRANSFER SERVER: OK")
        sender = send("alpha", "127.0.0.2", path)
        dialog = request_dialog(w, 1)
        if not text_of(dialog).endswith('" wants to send you 1 file.'):
            fail(f"the dialog reads {text_of(dialog)!r}")
        w.find(pyatspi.ROLE_CHECK_BOX, "Trust device next time", within=dialog)
        w.press(w.find(pyatspi.ROLE_PUSH_BUTTON, "Accept", within=dialog))
        rc = sender.wait()
        if rc != 0:
            fail(f"the sender exited {rc}:\n{sender.log()}\nwindow log:\n{w.log()}")
        if "FINISHED" not in sender.log():
            fail(f"the sender did not finish:\n{sender.log()}")
        received = os.path.join("win-in", "photo.bin")
        if not os.path.exists(received) or not filecmp.cmp(path, received, shallow=False):
            fail("the received file differs from the sent one")


def test_decline_reaches_the_sender():
    set_up_receiver("win")
    set_up_sender("beta", "Beta")
    path = make_file("notes.bin", 1024)
    with Window("win", RECEIVER) as w:
        w.wait_for_log("FILE TRANSFER SERVER: OK")
        sender = send("beta", "127.0.0.2", path)
        dialog = request_dialog(w, 1)
        w.press(w.find(pyatspi.ROLE_PUSH_BUTTON, "Decline", within=dialog))
        rc = sender.wait()
        if rc == 0 or "Receiver declined." not in sender.log():
            fail(f"the sender should report the refusal (exit {rc}):\n{sender.log()}")
        if os.path.exists(os.path.join("win-in", "notes.bin")):
            fail("a declined file was stored")


def test_trust_box_disables_decline():
    set_up_receiver("win")
    set_up_sender("gamma", "Gamma")
    path = make_file("a.bin", 10)
    with Window("win", RECEIVER) as w:
        w.wait_for_log("FILE TRANSFER SERVER: OK")
        sender = send("gamma", "127.0.0.2", path)
        dialog = request_dialog(w, 1)
        box = w.find(pyatspi.ROLE_CHECK_BOX, "Trust device next time", within=dialog)
        w.toggle(box)
        w.find(pyatspi.ROLE_CHECK_BOX, "Trust device next time", within=dialog, where=is_checked)
        # Decline is inactive while the box is ticked: pressing it answers nothing.
        w.press(w.find(pyatspi.ROLE_PUSH_BUTTON, "Decline", within=dialog))
        try:
            sender.popen.wait(timeout=3)
            fail(f"the inactive Decline answered the sender:\n{sender.log()}")
        except subprocess.TimeoutExpired:
            pass
        w.press(w.find(pyatspi.ROLE_PUSH_BUTTON, "Accept", within=dialog))
        if sender.wait() != 0:
            fail(f"the trusted sender did not finish:\n{sender.log()}")

if __name__ == "__main__":
    main([test_accept_stores_the_file, test_decline_reaches_the_sender,
          test_trust_box_disables_decline])
