"""Onboarding driven like a screen-reader user would: type a name, press Finish."""
import os
import sys

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ovra_window import Window, fail, main, ovra  # noqa: E402


def ready_name_field(w):
    # The page shows its controls before the identity exists and takes input only once the
    # generated name is there (the field's description); Qt's bridge does not report disabled.
    return w.find(pyatspi.ROLE_TEXT, "Device name", where=lambda field: field.description)


def test_finish_stores_the_typed_name_and_opens_home():
    with Window("first", "127.0.0.2") as w:
        field = ready_name_field(w)
        w.type_text(field, "Kitchen Laptop")
        w.press(w.find(pyatspi.ROLE_PUSH_BUTTON, "Finish"))
        w.wait_gone(pyatspi.ROLE_PUSH_BUTTON, "Finish")
        # The home page starts the network services once it is shown.
        w.wait_for_log("FILE TRANSFER SERVER: OK")
    name = ovra("--data-dir", "first", "settings", "get", "name").stdout.strip()
    if name != "Kitchen Laptop":
        fail(f"settings get name printed {name!r}")
    complete = ovra("--data-dir", "first", "settings", "get", "SETUP_COMPLETE").stdout.strip()
    if complete != "true":
        fail(f"SETUP_COMPLETE is {complete!r} after Finish")


def test_a_short_name_keeps_the_generated_one():
    with Window("short", "127.0.0.2") as w:
        field = ready_name_field(w)
        generated = field.description
        w.type_text(field, "abc")
        w.press(w.find(pyatspi.ROLE_PUSH_BUTTON, "Finish"))
        w.wait_for_log("FILE TRANSFER SERVER: OK")
    name = ovra("--data-dir", "short", "settings", "get", "name").stdout.strip()
    if name in ("", "abc") or (generated and name != generated):
        fail(f"a 3-character name replaced the generated {generated!r}: {name!r}")


if __name__ == "__main__":
    main([test_finish_stores_the_typed_name_and_opens_home,
          test_a_short_name_keeps_the_generated_one])
