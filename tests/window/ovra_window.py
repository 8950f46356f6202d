"""Drives real Ovra windows through the accessibility bus (AT-SPI), by role and name.

A window test is a Python script run inside the window session, which gives it a display
(Xvfb), a private session bus with the accessibility bus, and a loopback-only network:

    tests/netns-run.sh tests/window/window-session.sh /usr/bin/python3 tests/window/test_x.py

(ctest does this for every tests/window/test_*.py; OVRA_BINARY names the executable.)
In a test:

    import pyatspi
    from ovra_window import Window, ovra, fail

    with Window("win", "127.0.0.2") as w:             # build/ovra --data-dir win --address ...
                                                      # (extra_args=, env= for more)
        field = w.find(pyatspi.ROLE_TEXT, "Device name")
        w.type_text(field, "Kitchen")
        w.press(w.find(pyatspi.ROLE_PUSH_BUTTON, "Finish"))
        w.wait_gone(pyatspi.ROLE_PUSH_BUTTON, "Finish")
        w.wait_for_log("FILE TRANSFER SERVER: OK")
    name = ovra("--data-dir", "win", "settings", "get", "name").stdout

- find(role, name, within=None, timeout=...) polls the window's tree until a showing control of
  that role has that name (a string for an exact match, a compiled regex for a search, or a
  function of the name); find_all returns every match at this moment.
- press(control) runs its press action (what a screen reader's "activate" does); toggle() for
  check boxes; click() is a real pointer click at the control's centre, where the pointer path
  itself is under test; type_text() replaces a field's text; text_of() reads a control's text.
- Every wait is bounded; a miss raises WindowTestFailure with the tree that was seen, and
  the window is ended by its PID when the `with` block ends.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import uuid

import pyatspi

# Generous: a loaded CI machine may need many seconds to bring up a window or answer a peer.
DEFAULT_TIMEOUT = 60.0
POLL_INTERVAL = 0.1
MAX_TREE_DEPTH = 64


class WindowTestFailure(AssertionError):
    pass


def fail(message):
    raise WindowTestFailure(message)


def binary():
    path = os.environ.get("OVRA_BINARY")
    if not path:
        fail("OVRA_BINARY is not set (run the test through ctest or window-session.sh)")
    return path


def ovra(*args, timeout=DEFAULT_TIMEOUT, check=True):
    """Runs the command line to completion and returns the CompletedProcess (text output)."""
    result = subprocess.run([binary(), *args], stdin=subprocess.DEVNULL, capture_output=True,
                            text=True, timeout=timeout, env=_headless_env())
    if check and result.returncode != 0:
        fail(f"ovra {' '.join(args)} exited {result.returncode}: {result.stdout}{result.stderr}")
    return result


def onboard(data_dir, name, storage=None, platform=None):
    """Leaves `data_dir` past onboarding with the identity onboarding gives (peers list a device
    only with its platform and id); received files go to `storage` when given."""
    simulated = ["--platform", platform] if platform else []
    values = [("name", name), ("id", str(uuid.uuid4())), ("platform", "Linux"),
              ("SETUP_COMPLETE", "true")]
    if storage:
        os.makedirs(storage, exist_ok=True)
        values.append(("storage_path", os.path.abspath(storage)))
    for key, value in values:
        ovra("--data-dir", data_dir, *simulated, "settings", "set", key, value)


def _headless_env():
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "offscreen"
    return env


def _window_env():
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "xcb"
    env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    env.pop("QT_ACCESSIBILITY", None)
    return env


def poll(predicate, timeout, what):
    """Calls predicate until it returns something truthy; fails after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            fail(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(POLL_INTERVAL)


class Process:
    """A started command whose output goes to a log file; ended by its PID."""

    def __init__(self, args, log_path, env):
        self.log_path = log_path
        self._log = open(log_path, "wb")
        self.popen = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=self._log,
                                      stderr=subprocess.STDOUT, env=env)
        self.pid = self.popen.pid

    def log(self):
        with open(self.log_path, "r", errors="replace") as f:
            return f.read()

    def wait(self, timeout=DEFAULT_TIMEOUT):
        try:
            return self.popen.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            fail(f"{self.log_path}: process {self.pid} did not exit within {timeout:.0f} s:\n"
                 + self.log())

    def stop(self):
        if self.popen.poll() is None:
            self.popen.send_signal(signal.SIGTERM)
            try:
                self.popen.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.popen.kill()
                self.popen.wait()
        self._log.close()


def start_cli(*args, log_path):
    """Starts the command line without waiting (e.g. a sender that waits for an answer)."""
    return Process([binary(), *args], log_path, _headless_env())


def _matches(pattern, text):
    if pattern is None:
        return True
    if callable(pattern):
        return bool(pattern(text))
    if isinstance(pattern, re.Pattern):
        return pattern.search(text) is not None
    return text == pattern


def _safe(call, default=None):
    try:
        return call()
    except Exception:  # the control may vanish between two calls over the bus
        return default


def _walk(node, depth=0):
    if node is None or depth > MAX_TREE_DEPTH:
        return
    yield node
    count = _safe(lambda: node.childCount, 0) or 0
    for i in range(count):
        child = _safe(lambda: node.getChildAtIndex(i))
        if child is not None:
            yield from _walk(child, depth + 1)


def is_showing(control):
    states = _safe(lambda: control.getState())
    return states is not None and states.contains(pyatspi.STATE_SHOWING)


def is_alive(control):
    """Still a control of the window: not defunct (its object was destroyed) and showing."""
    states = _safe(lambda: control.getState())
    return states is not None and not states.contains(pyatspi.STATE_DEFUNCT) \
        and states.contains(pyatspi.STATE_SHOWING)


def same_control(a, b):
    """Whether two handles name the same object of the window (its path on the bus)."""
    first, second = _safe(lambda: a.path), _safe(lambda: b.path)
    return first is not None and first == second


def is_enabled(control):
    states = _safe(lambda: control.getState())
    return states is not None and states.contains(pyatspi.STATE_ENABLED)


def is_checked(control):
    states = _safe(lambda: control.getState())
    return states is not None and states.contains(pyatspi.STATE_CHECKED)


def describe(root, limit=400):
    """The tree under `root` as indented 'role "name"' lines, for failure messages."""
    lines = []

    def visit(node, depth):
        if len(lines) >= limit or node is None or depth > MAX_TREE_DEPTH:
            return
        role = _safe(lambda: node.getRoleName(), "?")
        name = _safe(lambda: node.name, "")
        lines.append(f"{'  ' * depth}{role} {name!r}")
        for i in range(_safe(lambda: node.childCount, 0) or 0):
            visit(_safe(lambda: node.getChildAtIndex(i)), depth + 1)

    visit(root, 0)
    return "\n".join(lines)


class Window:
    """One `ovra` window on a pinned address with its own data directory."""

    def __init__(self, data_dir, address, log_path=None, extra_args=(), env=None):
        if not address.startswith("127."):
            fail(f"window tests stay on loopback; {address} is not")
        self.data_dir = data_dir
        self.address = address
        self.log_path = log_path or f"{data_dir}.window.log"
        self.extra_args = list(extra_args)
        self.env = dict(env or {})
        self.process = None
        self._app = None

    def __enter__(self):
        self.process = Process([binary(), "--data-dir", self.data_dir, "--address", self.address,
                                *self.extra_args], self.log_path, {**_window_env(), **self.env})
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def stop(self):
        if self.process:
            self.process.stop()

    def log(self):
        return self.process.log()

    def wait_for_log(self, text, timeout=DEFAULT_TIMEOUT):
        return poll(lambda: text in self.log(), timeout, f"{text!r} in {self.log_path}")

    # The application's root in the accessibility tree, found by the window's process id.
    def app(self, timeout=DEFAULT_TIMEOUT):
        def lookup():
            if self.process.popen.poll() is not None:
                fail(f"the window exited with {self.process.popen.returncode}:\n{self.log()}")
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(_safe(lambda: desktop.childCount, 0) or 0):
                app = _safe(lambda: desktop.getChildAtIndex(i))
                if app is not None and _safe(lambda: app.get_process_id()) == self.process.pid:
                    return app
            return None

        if self._app is None:
            self._app = poll(lookup, timeout, f"window {self.process.pid} on the accessibility bus")
        return self._app

    def find_all(self, role, name=None, within=None, showing=True):
        root = within if within is not None else self.app()
        found = []
        for node in _walk(root):
            if _safe(lambda: node.getRole()) != role:
                continue
            if not _matches(name, _safe(lambda: node.name, "") or ""):
                continue
            if showing and not is_showing(node):
                continue
            found.append(node)
        return found

    def find(self, role, name=None, within=None, timeout=DEFAULT_TIMEOUT, where=None):
        """The first showing control of `role` named `name` (optionally satisfying `where`)."""
        def lookup():
            for node in self.find_all(role, name, within):
                if where is None or where(node):
                    return node
            return None

        try:
            return poll(lookup, timeout, f"{_role_name(role)} {name!r}")
        except WindowTestFailure as e:
            fail(f"{e}\nthe window showed:\n{describe(within or self.app())}\n"
                 f"window log:\n{self.log()[-4000:]}")

    def wait_gone(self, role, name=None, within=None, timeout=DEFAULT_TIMEOUT):
        poll(lambda: not self.find_all(role, name, within), timeout,
             f"{_role_name(role)} {name!r} to disappear")

    def press(self, control):
        _do_action(control, ("press", "click", "activate", "toggle"))

    def click(self, control):
        """A real pointer click (button 1) at the centre of the control's on-screen extents:
        for behaviour that only the pointer path shows. Still found by role and name."""
        component = control.queryComponent()
        last = [None]

        def settled():
            # Opening animations move and scale controls: click once two looks agree.
            e = component.getExtents(pyatspi.DESKTOP_COORDS)
            now = (e.x, e.y, e.width, e.height)
            same = now == last[0]
            last[0] = now
            return same and e.width > 0 and e.height > 0

        poll(settled, 10, f"{control.name!r} to settle on screen")
        box = component.getExtents(pyatspi.DESKTOP_COORDS)
        if box.width <= 0 or box.height <= 0:
            fail(f"{control.name!r} has no area on screen to click")
        pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2,
                                            pyatspi.MOUSE_B1C)

    def toggle(self, control):
        _do_action(control, ("toggle", "press", "click"))

    def type_text(self, control, text):
        """Replaces the text of an editable control and checks that it took. Uses the
        control's editable-text interface, or else focuses it and types on the keyboard."""
        editable = _safe(lambda: control.queryEditableText())
        if editable is None or not _safe(lambda: editable.setTextContents(text), False):
            if not control.queryComponent().grabFocus():
                fail(f"the field {control.name!r} cannot take the keyboard focus")
            poll(lambda: _safe(lambda: control.getState().contains(pyatspi.STATE_FOCUSED)), 10,
                 f"the field {control.name!r} to have the focus")
            pyatspi.Registry.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)
        poll(lambda: text_of(control) == text, 10, f"the field {control.name!r} to read {text!r}")


def _role_name(role):
    return getattr(role, "value_nick", str(role))


def text_of(control):
    """What a control says: its text content where it has one, else its name."""
    text = _safe(lambda: control.queryText())
    if text is not None:
        content = _safe(lambda: text.getText(0, -1))
        if content is not None:
            return content
    return _safe(lambda: control.name, "") or ""


def _do_action(control, preferred):
    action = control.queryAction()
    names = [(_safe(lambda: action.getName(i), "") or "").lower() for i in range(action.nActions)]
    for wanted in preferred:
        if wanted in names:
            if not action.doAction(names.index(wanted)):
                fail(f"{control.name!r} refused the action {wanted!r}")
            return
    fail(f"{control.name!r} offers none of {preferred}; it offers {names}")


def main(tests):
    """Runs the test functions in order, each in a fresh scratch directory (its data
    directories and files live there); exits non-zero after the first failure."""
    top = tempfile.mkdtemp(prefix="ovra-window-test.")
    try:
        for test in tests:
            os.chdir(tempfile.mkdtemp(prefix=test.__name__ + ".", dir=top))
            print(f"--- {test.__name__}", flush=True)
            try:
                test()
            except WindowTestFailure as e:
                print(f"FAIL {test.__name__}: {e}", flush=True)
                sys.exit(1)
            print(f"ok   {test.__name__}", flush=True)
    finally:
        os.chdir("/")
        shutil.rmtree(top, ignore_errors=True)
