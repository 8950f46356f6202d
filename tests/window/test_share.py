"""The desktop share path ("Open with" and --share-text) driven through the accessibility bus:
the window opens on the share page, finds an `ovra serve` receiver by the subnet sweep, and
its device tile sends the shared files or text."""
import filecmp
import os
import re
import sys

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ovra_window import DEFAULT_TIMEOUT, Window, fail, main, ovra, poll, start_cli  # noqa: E402

SENDER = "127.0.0.2"
RECEIVER = "127.0.0.3"
SEND_BUTTON = "Send to Receiver"


def set_up_sender(data_dir):
    for key, value in (("name", "Alpha"), ("id", "5f0c9a52-8f4e-4d7a-9a6b-2c1e3d4f5a6b"), ("SETUP_COMPLETE", "true")):
        ovra("--data-dir", data_dir, "settings", "set", key, value)


def start_receiver(data_dir):
    """`ovra serve` accepting everything into DATA_DIR-in, once its servers listen."""
    os.makedirs(data_dir + "-in", exist_ok=True)
    receiver = start_cli("--data-dir", data_dir, "--address", RECEIVER, "serve", "--accept", "all",
                         "--name", "Receiver", "--storage", os.path.abspath(data_dir + "-in"),
                         log_path=f"{data_dir}.serve.log")
    poll(lambda: "FILE TRANSFER SERVER: OK" in receiver.log() or receiver.popen.poll() is not None,
         DEFAULT_TIMEOUT, "the receiver to listen")
    if receiver.popen.poll() is not None:
        fail(f"the receiver exited:\n{receiver.log()}")
    return receiver


def make_file(name, size):
    with open(name, "wb") as f:
        f.write(os.urandom(size))
    return os.path.abspath(name)


def toast(w, text, **kw):
    return w.find(pyatspi.ROLE_ALERT, text, **kw)


def test_open_with_two_files_sends_both():
    set_up_sender("alpha")
    receiver = start_receiver("recv")
    try:
        photo = make_file("a.jpg", 300 * 1000)
        notes = make_file("notes.txt", 1499)
        # Relative paths, as a shell passes them: the window keeps them absolute.
        with Window("alpha", SENDER, extra_args=["a.jpg", "notes.txt"]) as w:
            w.find(pyatspi.ROLE_LABEL, "Files attached")
            w.find(pyatspi.ROLE_LABEL, "a.jpg")
            w.find(pyatspi.ROLE_LABEL, "notes.txt")
            w.find(pyatspi.ROLE_LABEL, "300 KB")
            w.find(pyatspi.ROLE_LABEL, "1 KB")
            w.find(pyatspi.ROLE_PUSH_BUTTON, "Add files")
            w.press(w.find(pyatspi.ROLE_PUSH_BUTTON, SEND_BUTTON))
            toast(w, "Finished!")
        for path in (photo, notes):
            received = os.path.join("recv-in", os.path.basename(path))
            if not os.path.exists(received) or not filecmp.cmp(path, received, shallow=False):
                fail(f"{received} differs from what was shared:\n{receiver.log()}")
    finally:
        receiver.stop()


def test_missing_path_shows_import_failed_and_the_tile_returns_to_idle():
    set_up_sender("alpha")
    receiver = start_receiver("recv")
    try:
        make_file("a.jpg", 2000)
        with Window("alpha", SENDER, extra_args=["a.jpg", "gone.pdf"]) as w:
            w.find(pyatspi.ROLE_LABEL, "gone.pdf")
            w.find(pyatspi.ROLE_LABEL, "Import failed")
            w.press(w.find(pyatspi.ROLE_PUSH_BUTTON, SEND_BUTTON))
            toast(w, "Transfer failed.")
            # Idle again: the same button sends (and fails) once more.
            w.wait_gone(pyatspi.ROLE_ALERT, "Transfer failed.")
            w.press(w.find(pyatspi.ROLE_PUSH_BUTTON, SEND_BUTTON))
            toast(w, "Transfer failed.")
        if os.listdir("recv-in"):
            fail(f"something was received: {os.listdir('recv-in')}")
    finally:
        receiver.stop()


def test_share_text_is_sent_and_printed_by_the_receiver():
    set_up_sender("alpha")
    receiver = start_receiver("recv")
    try:
        text = "hi https://example.org"
        with Window("alpha", SENDER, extra_args=["--share-text", text]) as w:
            w.find(pyatspi.ROLE_LABEL, "Text attached")
            w.find(pyatspi.ROLE_LABEL, text)
            if w.find_all(pyatspi.ROLE_PUSH_BUTTON, "Add files"):
                fail("a shared text offers no add-files tile")
            w.press(w.find(pyatspi.ROLE_PUSH_BUTTON, SEND_BUTTON))
            toast(w, "Sent!")
        poll(lambda: f'text from "Alpha": {text}' in receiver.log(), DEFAULT_TIMEOUT,
             "the receiver to print the text")
    finally:
        receiver.stop()


if __name__ == "__main__":
    main([test_open_with_two_files_sends_both,
          test_missing_path_shows_import_failed_and_the_tile_returns_to_idle,
          test_share_text_is_sent_and_printed_by_the_receiver])
