"""The daily telemetry upload, started by the home screen of a real window, against a stand-in
storage endpoint on a loopback address of the test's own namespace."""
import os
import re
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ovra_window import Window, binary, fail, main, ovra, poll  # noqa: E402
from storage_standin import StorageStandIn, make_certificates  # noqa: E402

ADDRESS = "127.0.0.3"
STORAGE = "127.0.0.5"
KEY = "stand-in-access-key-0123456789"
BUCKET_PREFIX = "/storage/v1/object/analytics-and-logs/"
LOG = ("--------------\n\nDEVICE ID: seeded\nDEVICE MODEL: test\nPLATFORM: Linux\n"
       "VERSION INSTALLED: 1.0.0\n\n--------------\n(5/6/2023) [9:5:7]: GET_IP: caf\u00e9 \u2713"
       ).encode("utf-8")
COUNTS = b'{"bytes":1048576,"files":3,"bin":3,"Linux":1,"speeds":["1.234"]}'
UPLOAD_WAIT_S = 60
QUIET_WAIT_S = 3


def real_assets():
    beside = os.path.join(os.path.dirname(binary()), "assets")
    if os.path.isdir(beside):
        return beside
    return os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")


def deployment(folder, endpoint, ca_file=""):
    """An assets folder like the real one whose deployment names this cloud endpoint."""
    source = real_assets()
    os.makedirs(folder)
    for entry in os.listdir(source):
        if entry != "deployment.conf":
            os.symlink(os.path.abspath(os.path.join(source, entry)), os.path.join(folder, entry))
    with open(os.path.join(source, "deployment.conf"), encoding="utf-8") as f:
        text = f.read()
    cloud = (f"[cloud]\nendpoint = {endpoint}\naccess_key = {KEY}\n"
             f"bucket = analytics-and-logs\nca_file = {ca_file}\n")
    text = re.sub(r"(?ms)^\[cloud\]\n.*?(?=^\[)", cloud + "\n", text)
    with open(os.path.join(folder, "deployment.conf"), "w", encoding="utf-8") as f:
        f.write(text)
    return os.path.abspath(folder)


def set_up(data_dir, log=True, counts=True):
    os.makedirs(data_dir + "-in", exist_ok=True)
    for key, value in (("name", "Uploader"), ("SETUP_COMPLETE", "true"),
                       ("storage_path", os.path.abspath(data_dir + "-in"))):
        ovra("--data-dir", data_dir, "settings", "set", key, value)
    seed(data_dir, log, counts)


def seed(data_dir, log=True, counts=True):
    folder = os.path.join(data_dir, "telemetry")
    os.makedirs(folder, exist_ok=True)
    for name, content, wanted in (("log.clog", LOG, log), ("analytics.clog", COUNTS, counts)):
        if wanted:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(content)


def read(data_dir, name):
    path = os.path.join(data_dir, "telemetry", name)
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def last_upload(data_dir):
    return ovra("--data-dir", data_dir, "settings", "get", "lastUpload").stdout.strip()


def start_window(data_dir, assets):
    if assets:
        os.environ["OVRA_ASSETS_DIR"] = assets
    else:
        os.environ.pop("OVRA_ASSETS_DIR", None)
    return Window(data_dir, ADDRESS)


def make_standin(folder, address=STORAGE):
    os.makedirs(folder)
    ca, cert, key = make_certificates(os.path.abspath(folder), address)
    return ca, StorageStandIn(STORAGE, cert, key)


def test_first_start_uploads_both_files_and_a_second_start_nothing():
    ca, standin = make_standin("certs")
    with standin:
        assets = deployment("assets", f"https://{STORAGE}:{standin.port}", ca)
        set_up("win")
        with start_window("win", assets) as w:
            poll(lambda: last_upload("win"), UPLOAD_WAIT_S, "lastUpload to be recorded")
            sent = standin.recorded()
            if len(sent) != 2:
                fail(f"expected two uploads, the endpoint saw {len(sent)}:\n{w.log()}\n"
                     + (read("win", "log.clog") or b"").decode("utf-8", "replace"))
            log, counts = sent
            match = re.fullmatch(re.escape(BUCKET_PREFIX) + r"errorLogs/([A-Za-z0-9]{16})\.clog",
                                 log["path"])
            if not match:
                fail(f"the error log went to {log['path']!r}")
            if counts["path"] != BUCKET_PREFIX + match.group(1) + ".clog":
                fail(f"the counts went to {counts['path']!r}, the log to {log['path']!r}")
            for request, body in ((log, LOG), (counts, COUNTS)):
                headers = {k.lower(): v for k, v in request["headers"].items()}
                if request["method"] != "POST":
                    fail(f"{request['path']} was sent with {request['method']}")
                if headers.get("authorization") != "Bearer " + KEY or headers.get("apikey") != KEY:
                    fail(f"{request['path']} did not carry the key as the service needs: {headers}")
                if request["body"] != body:
                    fail(f"{request['path']} carried {request['body']!r}, not the local bytes")
            # Errors caught while the log was on its way start the next log; the uploaded
            # entries are gone from the device.
            poll(lambda: read("win", "analytics.clog") is None
                 and LOG not in (read("win", "log.clog") or b""), 10,
                 "the uploaded files to be removed")
            if KEY in w.log():
                fail("the access key appeared in the window's output")

        seed("win")
        with start_window("win", assets) as w:
            w.wait_for_log("FILE TRANSFER SERVER: OK")
            time.sleep(QUIET_WAIT_S)
            if len(standin.recorded()) != 2:
                fail("a second start within a day uploaded again")
            if not (read("win", "log.clog") or b"").startswith(LOG) \
                    or read("win", "analytics.clog") != COUNTS:
                fail("a second start within a day touched the telemetry files")


def test_failed_uploads_keep_the_files_and_log_the_failure():
    # answer of the endpoint, whether its CA is configured, the address its certificate names
    cases = [("500", True, STORAGE), ("403", True, STORAGE), ("drop", True, STORAGE),
             ("ok", False, STORAGE), ("ok", True, "127.0.0.6")]
    for i, (answer, trusted, named) in enumerate(cases):
        ca, standin = make_standin(f"certs{i}", named)
        standin.answer = answer
        with standin:
            data = f"win{i}"
            assets = deployment(f"assets{i}", f"https://{STORAGE}:{standin.port}",
                                ca if trusted else "")
            set_up(data)
            with start_window(data, assets) as w:
                poll(lambda: last_upload(data), UPLOAD_WAIT_S, f"lastUpload after {answer}")
                what = f"answer {answer}, trusted {trusted}, certificate for {named}"
                if read(data, "analytics.clog") != COUNTS:
                    fail(f"{what}: the counts changed or went:\n{w.log()}")
                log = read(data, "log.clog")
                if log is None or not log.startswith(LOG):
                    fail(f"{what}: the error log was lost:\n{w.log()}")
                entries = re.findall(rb"\n\(\d+/\d+/\d+\) \[\d+:\d+:\d+\]: SUPABASE_STORAGE: ",
                                     log[len(LOG):])
                if len(entries) != 2:  # one per file that stayed
                    fail(f"{what}: expected two SUPABASE_STORAGE entries, the log reads:\n"
                         + log.decode("utf-8", "replace"))
                if KEY.encode() in log or KEY in w.log():
                    fail(f"{what}: the access key was logged")
                if "Error captured at SUPABASE_STORAGE" not in w.log():
                    fail(f"{what}: no line on standard output:\n{w.log()}")
                reached = len(standin.recorded())
                if not trusted or named != STORAGE:
                    if reached:
                        fail(f"{what}: a request reached an endpoint that failed verification")
                elif reached != 2:
                    fail(f"{what}: the endpoint saw {reached} requests")


def test_default_deployment_sends_nothing():
    set_up("win")
    with start_window("win", None) as w:
        w.wait_for_log("FILE TRANSFER SERVER: OK")
        time.sleep(QUIET_WAIT_S)
        if last_upload("win"):
            fail("an upload was recorded without a configured endpoint")
        if not (read("win", "log.clog") or b"").startswith(LOG) \
                or read("win", "analytics.clog") != COUNTS:
            fail("the telemetry files changed without a configured endpoint")
        if "SUPABASE_STORAGE" in w.log():
            fail(f"an upload was attempted:\n{w.log()}")


if __name__ == "__main__":
    main([test_first_start_uploads_both_files_and_a_second_start_nothing,
          test_failed_uploads_keep_the_files_and_log_the_failure,
          test_default_deployment_sends_nothing])
