"""The transfer history page of a real window lists a file it has just received, whether it is
opened from the received toast or from the settings screen."""
import os
import re
import sys

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ovra_window import Window, fail, main  # noqa: E402
from test_request_dialog import (RECEIVER, make_file, request_dialog, send,  # noqa: E402
                                 set_up_receiver, set_up_sender)

SIZE = 300 * 1000
# "name, size | hh:mm on dd/MM/yyyy": the row's name is its first and second lines.
ROW = re.compile(r"^report\.pdf, 300 KB \| (0[1-9]|1[0-2]):[0-5]\d on \d\d/\d\d/\d{4}$")


def receive(w, path):
    w.wait_for_log("FILE TRANSFER SERVER: OK")
    sender = send("alpha", "127.0.0.2", path)
    w.press(w.find(pyatspi.ROLE_PUSH_BUTTON, "Accept", within=request_dialog(w, 1)))
    rc = sender.wait()
    if rc != 0 or "FINISHED" not in sender.log():
        fail(f"the sender exited {rc}:\n{sender.log()}\nwindow log:\n{w.log()}")


def test_history_lists_the_received_file_from_toast_and_settings():
    set_up_receiver("win")
    set_up_sender("alpha", "Alpha")
    path = make_file("report.pdf", SIZE)
    with Window("win", RECEIVER) as w:
        receive(w, path)
        w.press(w.find(pyatspi.ROLE_PUSH_BUTTON, "Received 1 files!"))
        page = w.find(pyatspi.ROLE_PANEL, "Transfer History")
        w.find(pyatspi.ROLE_PUSH_BUTTON, ROW, within=page)

        # Back home, then the same entry through the settings row.
        w.press(w.find(pyatspi.ROLE_PUSH_BUTTON, "Back", within=page))
        w.wait_gone(pyatspi.ROLE_PANEL, "Transfer History")
        w.press(w.find(pyatspi.ROLE_PUSH_BUTTON, "Settings"))
        w.press(w.find(pyatspi.ROLE_PUSH_BUTTON, "Transfer history"))
        page = w.find(pyatspi.ROLE_PANEL, "Transfer History")
        rows = w.find_all(pyatspi.ROLE_PUSH_BUTTON, re.compile(r"^report\.pdf, "), within=page)
        w.find(pyatspi.ROLE_PUSH_BUTTON, ROW, within=page)
        if len(rows) > 1:
            fail(f"the file is listed {len(rows)} times")

        # Once the file is gone the row says so.
        os.remove(os.path.join("win-in", "report.pdf"))
        w.press(w.find(pyatspi.ROLE_PUSH_BUTTON, "Back", within=page))
        w.wait_gone(pyatspi.ROLE_PANEL, "Transfer History")
        w.press(w.find(pyatspi.ROLE_PUSH_BUTTON, "Transfer history"))
        w.find(pyatspi.ROLE_PUSH_BUTTON, "report.pdf, file moved or deleted")


if __name__ == "__main__":
    main([test_history_lists_the_received_file_from_toast_and_settings])
