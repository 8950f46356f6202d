"""The window follows the desktop's light/dark preference from the settings portal, also when
it changes while the window is open; with no portal it is light."""
import os
import subprocess
import sys

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ovra_window import Window, fail, main, poll  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PREFER_DARK, PREFER_LIGHT = 1, 2


def window_luminance(w):
    """Mean luminance (0..1) of the window's area on screen, located through its frame's
    accessible extents."""
    frame = w.find(pyatspi.ROLE_FRAME)
    box = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    shot = subprocess.run(["import", "-window", "root", "-crop",
                           f"{box.width}x{box.height}+{box.x}+{box.y}", "+repage", "png:-"],
                          capture_output=True, timeout=60, check=True).stdout
    mean = subprocess.run(["convert", "png:-", "-colorspace", "Gray", "-format", "%[fx:mean]",
                           "info:"], input=shot, capture_output=True, timeout=60, check=True)
    return float(mean.stdout)


def wait_for_look(w, dark):
    want = "dark" if dark else "light"
    poll(lambda: (window_luminance(w) < 0.5) == dark, 30, f"a {want} window")


class FakePortal:
    def __init__(self, scheme):
        self.popen = subprocess.Popen([sys.executable, os.path.join(HERE, "fake_settings_portal.py"),
                                       str(scheme)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      text=True)
        line = self.popen.stdout.readline().strip()
        if line != "ready":
            self.stop()
            fail(f"the fake settings portal did not start ({line!r})")

    def set(self, scheme):
        self.popen.stdin.write(f"{scheme}\n")
        self.popen.stdin.flush()
        if self.popen.stdout.readline().strip() != "changed":
            fail("the fake settings portal did not announce the change")

    def stop(self):
        if self.popen.poll() is None:
            self.popen.terminate()
            self.popen.wait(timeout=20)


def test_dark_desktop_gives_a_dark_window_and_follows_changes():
    portal = FakePortal(PREFER_DARK)
    try:
        with Window("dark", "127.0.0.2") as w:
            w.wait_for_log("desktop colour scheme: dark")
            wait_for_look(w, dark=True)
            portal.set(PREFER_LIGHT)
            w.wait_for_log("desktop colour scheme: light")
            wait_for_look(w, dark=False)
            portal.set(PREFER_DARK)
            wait_for_look(w, dark=True)
    finally:
        portal.stop()


def test_no_portal_gives_a_light_window():
    with Window("plain", "127.0.0.2") as w:
        w.find(pyatspi.ROLE_FRAME)
        wait_for_look(w, dark=False)


if __name__ == "__main__":
    main([test_dark_desktop_gives_a_dark_window_and_follows_changes, test_no_portal_gives_a_light_window])
