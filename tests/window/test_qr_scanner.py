"""The QR scanner of a simulated Android phone, driven through the accessibility bus: codes are
shown to its camera as picture files in the folder the simulated camera films."""
import glob
import hashlib
import os
import subprocess
import sys

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ovra_window import Window, binary, fail, main, ovra, poll  # noqa: E402

INSTRUCTIONS = "Scan any Ovra QR code\nto connect to a hotspot or send a file"
ERROR = "That doesn't look quite right."


def tool(name):
    path = os.path.join(os.path.dirname(binary()), "tools", name)
    if not os.access(path, os.X_OK):
        fail(f"{path} is missing: build the tools")
    return path


def set_up_phone(data_dir):
    for key, value in (("name", "Phone"), ("SETUP_COMPLETE", "true"), ("SHOW_REVIEW", "false")):
        ovra("--data-dir", data_dir, "--platform", "Android", "settings", "set", key, value)


def show_code(folder, text):
    """Puts a picture of a code in front of the camera (written aside, then moved in whole)."""
    os.makedirs(folder, exist_ok=True)
    aside = os.path.join(os.path.dirname(folder), "code.png")
    subprocess.run([tool("ovra-qr-image"), text, aside], check=True, timeout=60)
    os.replace(aside, os.path.join(folder, "code.png"))


def take_code_away(folder):
    os.remove(os.path.join(folder, "code.png"))


def phone(camera):
    os.environ["OVRA_SIMULATED_CAMERA"] = os.path.abspath(camera)
    set_up_phone("phone")
    return Window("phone", "127.0.0.2", extra_args=["--platform", "Android"])


def open_scanner(w):
    w.press(w.find(pyatspi.ROLE_PUSH_BUTTON, "Scan a QR code"))
    return w.find(pyatspi.ROLE_LABEL, INSTRUCTIONS)


def test_device_code_adds_the_tile_and_slides_home():
    with phone("camera") as w:
        open_scanner(w)
        show_code("camera", "Desk | 127.0.0.3 | Windows | abc")
        w.find(pyatspi.ROLE_ALERT, "Added device!")
        w.find(pyatspi.ROLE_LABEL, "Desk")
        # Back home, the scanner (and its camera) is gone.
        w.wait_gone(pyatspi.ROLE_LABEL, INSTRUCTIONS)


def test_three_fields_show_the_error_for_a_while():
    with phone("camera") as w:
        open_scanner(w)
        show_code("camera", "Desk | 127.0.0.3 | Windows")
        w.find(pyatspi.ROLE_ALERT, ERROR)
        take_code_away("camera")
        w.find(pyatspi.ROLE_LABEL, INSTRUCTIONS, timeout=15)
        if w.find_all(pyatspi.ROLE_LABEL, "Desk"):
            fail("a rejected code added a device")


def test_hotspot_code_joins_the_network():
    payload = subprocess.run([tool("ovra-qr-payload"), "hotspot", "Cafe Net", "pa55 word"],
                             check=True, capture_output=True, text=True, timeout=60).stdout.strip()
    digest = hashlib.sha256(b"pa55 word").hexdigest()
    with phone("camera") as w:
        open_scanner(w)
        show_code("camera", payload)
        w.wait_for_log(f"SIMULATED WIFI JOINED: Cafe Net {digest}")
        take_code_away("camera")
        # Scanning goes on afterwards, on the same page.
        w.find(pyatspi.ROLE_LABEL, INSTRUCTIONS)


def test_back_button_returns_home():
    with phone("camera") as w:
        open_scanner(w)
        w.press(w.find(pyatspi.ROLE_PUSH_BUTTON, "Back to home"))
        w.wait_gone(pyatspi.ROLE_LABEL, INSTRUCTIONS)
        w.find(pyatspi.ROLE_PUSH_BUTTON, "Scan a QR code")


def test_without_a_camera_the_page_says_so():
    if glob.glob("/dev/video*"):
        print("SKIP test_without_a_camera_the_page_says_so: this machine has a camera")
        return
    # No filmed folder: the phone's scanner looks for this machine's camera and finds none.
    os.environ.pop("OVRA_SIMULATED_CAMERA", None)
    set_up_phone("phone")
    with Window("phone", "127.0.0.2", extra_args=["--platform", "Android"]) as w:
        open_scanner(w)
        w.find(pyatspi.ROLE_ALERT, "No camera found.")
        # Still a working page: the way home is there.
        w.press(w.find(pyatspi.ROLE_PUSH_BUTTON, "Back to home"))
        w.wait_gone(pyatspi.ROLE_LABEL, INSTRUCTIONS)
        noise = [line for line in w.log().splitlines()
                 if "camera" in line.lower() or "gstreamer" in line.lower()]
        if len(noise) > 3:
            fail("looking for a camera filled the log:\n" + "\n".join(noise[:20]))


if __name__ == "__main__":
    main([test_device_code_adds_the_tile_and_slides_home,
          test_three_fields_show_the_error_for_a_while,
          test_hotspot_code_joins_the_network,
          test_back_button_returns_home,
          test_without_a_camera_the_page_says_so])
