"""How long two windows take to show each other's tile: window A on 127.0.0.2 and window B on
127.0.0.3 start together, and each is watched over the accessibility bus until the send button
named with the other's name shows. Printed from the moment the later of the two had its
services up, and from the start of the windows; run.sh runs it once without mDNS (the subnet
sweep alone finds the peer) and once with the namespace's own Avahi daemon."""
import os
import re
import shutil
import sys
import tempfile
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../tests/window"))
from ovra_window import Window, fail, onboard  # noqa: E402

SERVICES_UP = "FILE TRANSFER SERVER: OK"


def main():
    mode = sys.argv[1] if len(sys.argv) > 1 else "?"
    work = tempfile.mkdtemp(prefix="ovra-discovery-bench.")
    os.chdir(work)
    try:
        onboard("a", "Alice")
        onboard("b", "Bob")
        start = time.monotonic()
        with Window("a", "127.0.0.2") as a, Window("b", "127.0.0.3") as b:
            up = {}
            seen = {}
            # One loop watches both logs and both accessibility trees (pyatspi is not made for
            # threads); a tree is walked once its window is on the bus.
            windows = {"A": (a, "Bob"), "B": (b, "Alice")}
            deadline = time.monotonic() + 90
            while len(seen) < 2 and time.monotonic() < deadline:
                for key, (window, peer) in windows.items():
                    if key not in up and SERVICES_UP in window.log():
                        up[key] = time.monotonic()
                    if key in up and key not in seen and window.find_all(
                            pyatspi.ROLE_PUSH_BUTTON, re.compile(rf"\b{peer}\b")):
                        seen[key] = time.monotonic()
                time.sleep(0.05)
            if len(up) < 2:
                fail("the windows' services did not come up")
            both_up = max(up.values())
            print(f"{mode}: each window shows the other's tile, seconds")
            for key, peer in (("A", "Bob"), ("B", "Alice")):
                if key in seen:
                    print(f"  {key} shows {peer:5}  {seen[key] - both_up:5.2f} after both were up,"
                          f" {seen[key] - start:5.2f} after the start")
                else:
                    print(f"  {key} never showed {peer} within 90 s")
            # The slower of the two, for run.sh's comparison of the two set-ups.
            out = os.environ.get("OVRA_BENCH_OUT")
            if out and len(seen) == 2:
                with open(out, "a") as f:
                    f.write(f"{max(seen.values()) - both_up:.3f}\n")
    finally:
        os.chdir("/")
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
