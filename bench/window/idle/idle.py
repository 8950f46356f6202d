"""CPU of an idle home screen, in the sizes and set-ups that matter, measured one after the
other in the same run (run.sh starts this in the namespace and the window session):

- portrait 400x800, the halos pulsing: the case with a goal (<= 5 % of one core);
- landscape 1280x720, the compact QR disc without halos: what the rest of the screen costs;
- portrait drawn through OpenGL (QSG_RHI_BACKEND=opengl, here Mesa's llvmpipe), the baseline:
  where OpenGL draws on the CPU the window picks Qt Quick's software renderer, which repaints
  only what changed, while OpenGL draws whole frames.

Continuous discovery is on in all three (the default), so each includes its sweeps every 3 s."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../tests/window"))
from ovra_window import Process, binary, fail, ovra, poll  # noqa: E402

SETTLE_S = 5.0
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime


def host_pid(pid):
    """/proc here is the machine's, while the session runs in a PID namespace of its own: the
    window's entry is the one whose innermost NSpid is `pid` and that runs our binary."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/status") as f:
                nspid = next((l.split()[1:] for l in f if l.startswith("NSpid:")), [])
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                command = f.read().split(b"\0")[0].decode(errors="replace")
        except OSError:
            continue
        if nspid and nspid[-1] == str(pid) and len(nspid) > 1 and command == binary():
            return int(entry)
    fail(f"no host process for {pid}")


def window_id(pid):
    def lookup():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                               capture_output=True, text=True).stdout.split()
        return found[-1] if found else None
    return poll(lookup, 60, f"the window of {pid}")


def measure(size, seconds, extra_env=None):
    data = tempfile.mkdtemp(prefix="idle.", dir=".")
    for key, value in (("name", "Idle"), ("SETUP_COMPLETE", "true")):
        ovra("--data-dir", data, "settings", "set", key, value)
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "xcb"
    # A user without assistive technology runs without the accessibility bridge.
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    env.update(extra_env or {})
    window = Process([binary(), "--data-dir", data, "--address", "127.0.0.2"], data + ".log", env)
    try:
        poll(lambda: "FILE TRANSFER SERVER: OK" in window.log(), 60, "the home screen's services")
        wid = window_id(window.pid)
        subprocess.run(["xdotool", "windowsize", wid, str(size[0]), str(size[1])], check=True)
        time.sleep(SETTLE_S)
        geometry = subprocess.run(["xdotool", "getwindowgeometry", wid], capture_output=True,
                                  text=True).stdout
        if f"{size[0]}x{size[1]}" not in geometry:
            fail(f"the window did not take {size}: {geometry}")
        pid = host_pid(window.pid)
        before, start = cpu_seconds(pid), time.monotonic()
        time.sleep(seconds)
        used, elapsed = cpu_seconds(pid) - before, time.monotonic() - start
        return 100.0 * used / elapsed
    finally:
        window.stop()


def load_average():
    """The machine's 1-minute load average: the figures below carry the noise of whatever else
    runs (a build beside the benchmark moves the portrait figure by a point or more)."""
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def main():
    seconds = float(sys.argv[1])
    work = tempfile.mkdtemp(prefix="ovra-idle-bench.")
    os.chdir(work)
    try:
        load_before = load_average()
        portrait = measure((400, 800), seconds)
        landscape = measure((1280, 720), seconds)
        portrait_opengl = measure((400, 800), seconds, {"QSG_RHI_BACKEND": "opengl"})
        print(f"idle home screen, {seconds:.0f} s each, percent of one core (utime + stime)")
        print(f"  portrait 400x800, halos pulsing      {portrait:6.1f} %  (goal <= 5 %)")
        print(f"  landscape 1280x720, no halos         {landscape:6.1f} %")
        print(f"  portrait through OpenGL (baseline)   {portrait_opengl:6.1f} %")
        print(f"  portrait / landscape                 {portrait / max(landscape, 0.01):6.2f}")
        print(f"  portrait / portrait through OpenGL   {portrait / max(portrait_opengl, 0.01):6.2f}")
        print(f"  load average before / after          {load_before:6.2f} / {load_average():.2f}")
    finally:
        os.chdir("/")
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    binary()
    main()
