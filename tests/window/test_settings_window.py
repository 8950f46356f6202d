"""The settings screen of a real window, driven through the accessibility bus: a switch stores
its setting and changes its description; "Clear log" empties the error log after it asks once
more."""
import os
import re
import sys

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ovra_window import Window, fail, main, ovra, poll  # noqa: E402

ADDRESS = "127.0.0.3"
SEEDED_ENTRY = "(5/6/2023) [9:5:7]: FILE_TRANSFER_HOST: seeded failure \u00e9"


def set_up(data_dir):
    os.makedirs(data_dir + "-in", exist_ok=True)
    for key, value in (("name", "Settings"), ("SETUP_COMPLETE", "true"),
                       ("storage_path", os.path.abspath(data_dir + "-in"))):
        ovra("--data-dir", data_dir, "settings", "set", key, value)


def setting(data_dir, key):
    return ovra("--data-dir", data_dir, "settings", "get", key).stdout.strip()


def settings_row(w, name):
    """A row's button; rows below the fold are reached by assistive technology all the same."""
    return poll(lambda: next(iter(w.find_all(pyatspi.ROLE_PUSH_BUTTON, name, showing=False)), None),
                30, f"the settings row {name!r}")


def open_settings(w):
    w.press(w.find(pyatspi.ROLE_PUSH_BUTTON, "Settings"))
    w.find(pyatspi.ROLE_CHECK_BOX, "Overwrite existing files")


def test_overwrite_switch_stores_the_setting_and_changes_its_description():
    set_up("win")
    with Window("win", ADDRESS) as w:
        open_settings(w)
        # Each press stores the new value and the row explains the value now in force.
        for stored, description in (("true", "Existing files will be overwritten"),
                                    ("false", "Duplicate with a unique ID will be generated")):
            switch = w.find(pyatspi.ROLE_CHECK_BOX, "Overwrite existing files")
            w.toggle(switch)
            poll(lambda: setting("win", "OVERWRITE") == stored, 30, f"OVERWRITE to be {stored}")
            w.find(pyatspi.ROLE_LABEL, description, timeout=30)
            switch = w.find(pyatspi.ROLE_CHECK_BOX, "Overwrite existing files")
            if switch.description != description:
                fail(f"the switch describes itself as {switch.description!r}")
            checked = switch.getState().contains(pyatspi.STATE_CHECKED)
            if checked != (stored == "true"):
                fail(f"the switch reads checked={checked} with OVERWRITE {stored}")


def test_clear_log_asks_once_more_then_empties_the_log():
    set_up("win")
    os.makedirs(os.path.join("win", "telemetry"), exist_ok=True)
    with open(os.path.join("win", "telemetry", "log.clog"), "wb") as f:
        f.write(("--------------\n\nDEVICE ID: seeded\n\n--------------\n" + SEEDED_ENTRY).encode())
    if SEEDED_ENTRY not in ovra("--data-dir", "win", "log").stdout:
        fail("the seeded entry is not in the log")
    with Window("win", ADDRESS) as w:
        open_settings(w)
        w.press(settings_row(w, "View error log"))
        # Newest first: the entry comes before the header's lines (the window's own start-up
        # may have added newer entries above it).
        shown = w.find(pyatspi.ROLE_LABEL, re.compile(re.escape(SEEDED_ENTRY))).name
        if not shown.index(SEEDED_ENTRY) < shown.index("DEVICE ID: seeded"):
            fail(f"the viewer shows {shown!r}")
        w.press(w.find(pyatspi.ROLE_PUSH_BUTTON, "Clear log"))
        w.find(pyatspi.ROLE_PUSH_BUTTON, "Confirm?")
        if ovra("--data-dir", "win", "log").stdout == "":
            fail("the first press cleared the log")
        w.press(w.find(pyatspi.ROLE_PUSH_BUTTON, "Confirm?"))
        w.wait_gone(pyatspi.ROLE_PUSH_BUTTON, "Confirm?")
        # Emptied, header and all; only an error caught after the clear could follow.
        poll(lambda: "--------------" not in ovra("--data-dir", "win", "log").stdout, 30,
             "the log to be empty")
        if SEEDED_ENTRY in ovra("--data-dir", "win", "log").stdout:
            fail("the cleared log still holds the seeded entry")
        # A new opening shows the empty log and starts unconfirmed again.
        w.press(settings_row(w, "View error log"))
        if not ovra("--data-dir", "win", "log").stdout:
            w.find(pyatspi.ROLE_LABEL, "Empty!")
        w.find(pyatspi.ROLE_PUSH_BUTTON, "Clear log")


if __name__ == "__main__":
    main([test_overwrite_switch_stores_the_setting_and_changes_its_description,
          test_clear_log_asks_once_more_then_empties_the_log])
