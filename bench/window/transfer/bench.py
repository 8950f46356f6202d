"""Window-to-window transfer against the command line, measured in the same run (run.sh starts
this inside the namespace and the window session).

Both sides are timed the same way: from the start (the press of the tile's send button, or
the start of `ovra send`) until the received file appears in the receiver's folder (it is
renamed into place once complete), so each time holds the reachability probe, the permission
request, the speed probe and the upload. The receivers accept at once (the window trusts the
sender, `serve` runs with --accept all). The sides alternate; the best round of each counts."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../tests/window"))
from ovra_window import Window, binary, fail, onboard, ovra, poll, start_cli  # noqa: E402

ROUNDS = int(os.environ.get("OVRA_BENCH_ROUNDS", "2"))
TIMEOUT = 600.0


def wait_for_file(path, started):
    deadline = started + TIMEOUT
    while not os.path.exists(path):
        if time.monotonic() > deadline:
            fail(f"{path} did not arrive")
        time.sleep(0.005)
    return time.monotonic() - started


def same_file(a, b):
    return subprocess.run(["cmp", "-s", a, b]).returncode == 0


def main():
    size = int(sys.argv[1])
    work = tempfile.mkdtemp(prefix="ovra-window-bench.", dir="/dev/shm")
    os.chdir(work)
    try:
        with open("/dev/urandom", "rb") as src, open("payload", "wb") as out:
            left = size
            while left:
                chunk = src.read(min(left, 1 << 20))
                out.write(chunk)
                left -= len(chunk)
        payload = os.path.abspath("payload")

        # Command line: a receiver on .5, senders from .4.
        serve = start_cli("--data-dir", "serve", "--address", "127.0.0.5", "serve", "--accept", "all",
                          "--name", "Bench", "--storage", os.path.abspath("in-cli"),
                          log_path="serve.log")
        poll(lambda: "FILE TRANSFER SERVER: OK" in serve.log(), 60, "ovra serve to start")

        # Windows: A on .2 picks the payload; B on .3 trusts A.
        onboard("a", "Alice", "in-a", "Linux")
        onboard("b", "Bob", "in-b")
        alice_id = ovra("--data-dir", "a", "--platform", "Linux", "settings", "get", "id").stdout.strip()
        ovra("--data-dir", "b", "settings", "set", "trusted", '{"%s": "Alice"}' % alice_id)

        cli_runs, window_runs = [], []
        with Window("b", "127.0.0.3") as b, \
                Window("a", "127.0.0.2", extra_args=["--platform", "Linux"],
                       env={"OVRA_PICKED_FILES": payload}) as a:
            b.wait_for_log("FILE TRANSFER SERVER: OK")

            def cli_round():
                received = os.path.join("in-cli", "payload")
                started = time.monotonic()
                sender = start_cli("--data-dir", "s", "--address", "127.0.0.4", "send", "--to",
                                   "127.0.0.5", payload, log_path="send.log")
                cli_runs.append(wait_for_file(received, started))
                if sender.wait(TIMEOUT) != 0 or not same_file(payload, received):
                    fail(f"the command line's transfer failed:\n{sender.log()}")
                sender.stop()
                os.remove(received)

            def window_round():
                received = os.path.join("in-b", "payload")
                # Found afresh: a new device in the list (serve's) makes every tile again.
                button = a.find(pyatspi.ROLE_PUSH_BUTTON, re.compile(r"\bBob\b"))
                started = time.monotonic()
                a.press(button)
                window_runs.append(wait_for_file(received, started))
                a.find(pyatspi.ROLE_ALERT, "Finished!", timeout=TIMEOUT)
                if not same_file(payload, received):
                    fail("the window's transfer differs")
                os.remove(received)
                # The next press needs the tile idle again (its toast has been seen).
                a.wait_gone(pyatspi.ROLE_ALERT, "Finished!", timeout=60)

            for round_number in range(ROUNDS):
                order = (cli_round, window_round) if round_number % 2 == 0 else (window_round, cli_round)
                for run in order:
                    run()
                print(f"  round {round_number + 1}: ovra send -> serve {cli_runs[-1]:.2f} s, "
                      f"window -> window {window_runs[-1]:.2f} s", file=sys.stderr, flush=True)
        serve.stop()

        cli, window = min(cli_runs), min(window_runs)
        print(f"one file of {size} bytes over HTTPS into tmpfs, best of {ROUNDS} rounds")
        print(f"  ovra send -> serve     {size / 1e6 / cli:8.1f} MB/s ({cli:.2f} s)")
        print(f"  window -> window       {size / 1e6 / window:8.1f} MB/s ({window:.2f} s)")
        print(f"  throughput ratio       {cli / window:8.2f} (window / command line; goal >= 0.9)")
    finally:
        os.chdir("/")
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    binary()
    main()
