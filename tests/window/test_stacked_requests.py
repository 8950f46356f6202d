"""Two requests at once stack two dialogs; each sender gets the answer given to its own dialog.
(A tap on the top dialog's button also reached the identical button of the dialog beneath it,
so one click answered both senders.)"""
import os
import sys

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ovra_window import Window, fail, main  # noqa: E402
from test_request_dialog import make_file, request_dialog, send, set_up_receiver, set_up_sender  # noqa: E402


def test_each_sender_gets_its_own_answer():
    set_up_receiver("win")
    set_up_sender("alpha", "Alpha")
    set_up_sender("delta", "Delta")
    first = make_file("first.bin", 2048)
    second = make_file("second.bin", 4096)
    with Window("win", "127.0.0.3") as w:
        w.wait_for_log("FILE TRANSFER SERVER: OK")
        # One file from Alpha, two from Delta: the dialogs tell them apart by their sentence.
        senders = {"Alpha": send("alpha", "127.0.0.2", first)}
        dialogs = {"Alpha": request_dialog(w, 1)}
        senders["Delta"] = send("delta", "127.0.0.4", first, second)
        dialogs["Delta"] = request_dialog(w, 2)
        counts = {"Alpha": 1, "Delta": 2}

        # Delta's dialog opened last and lies on top, exactly over Alpha's. A real click on
        # its Accept must answer Delta only.
        top_name, beneath_name = "Delta", "Alpha"
        w.click(w.find(pyatspi.ROLE_PUSH_BUTTON, "Accept", within=dialogs[top_name]))
        if senders[top_name].wait() != 0:
            fail(f"{top_name} was accepted but did not finish:\n{senders[top_name].log()}")
        beneath = senders[beneath_name]
        if beneath.popen.poll() is not None:
            fail(f"{beneath_name} was answered by the click on the other dialog:\n{beneath.log()}")

        # The dialog beneath is on top now; decline it.
        dialog = request_dialog(w, counts[beneath_name])
        w.press(w.find(pyatspi.ROLE_PUSH_BUTTON, "Decline", within=dialog))
        rc = beneath.wait()
        if rc == 0 or "Receiver declined." not in beneath.log():
            fail(f"{beneath_name} should report the refusal (exit {rc}):\n{beneath.log()}")


if __name__ == "__main__":
    main([test_each_sender_gets_its_own_answer])
