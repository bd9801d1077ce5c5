"""Headless Chromium driven through the DevTools protocol over --remote-debugging-pipe.

The pipe carries NUL-separated JSON messages: the browser reads commands on its fd 3 and
writes replies and events on its fd 4, so no websocket library is needed.
"""

import base64
import fcntl
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time

CHROMIUM = os.environ.get("ROULETTE_CHROMIUM", "/usr/bin/chromium")

# Quiet and offline: nothing fetched, updated, synced or reported behind the test's back.
LAUNCH_FLAGS = [
    "--headless=new",
    "--no-sandbox",  # CI runs as root, where Chromium's sandbox refuses to start
    "--disable-gpu",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-default-apps",
    "--disable-extensions",
    "--disable-sync",
    "--disable-domain-reliability",
    "--disable-breakpad",
    "--disable-crash-reporter",
    "--metrics-recording-only",
    "--no-pings",
    "--safebrowsing-disable-auto-update",
    "--disable-client-side-phishing-detection",
    "--disable-features=Translate,OptimizationHints,MediaRouter,DialMediaRouteProvider,"
    "CertificateTransparencyComponentUpdater,AutofillServerCommunication,InterestFeedContentSuggestions",
    "--password-store=basic",
    "--use-mock-keychain",
    "--mute-audio",
    "--hide-scrollbars",
    "--force-color-profile=srgb",
    "--font-render-hinting=none",
    "--remote-debugging-pipe",
]

COMMAND_SECONDS = 20
LOAD_SECONDS = 20

PHONE = {"width": 844, "height": 390, "deviceScaleFactor": 3, "mobile": True, "touch": True}
DESKTOP = {"width": 1024, "height": 600, "deviceScaleFactor": 1, "mobile": False, "touch": False}


class DevToolsError(Exception):
    pass


def _pipe_above_4():
    """A pipe whose two ends are neither fd 3 nor fd 4, which the move to 3 and 4 would clobber."""
    ends = []
    for end in os.pipe():
        moved = fcntl.fcntl(end, fcntl.F_DUPFD_CLOEXEC, 5)
        os.close(end)
        ends.append(moved)
    return ends


class Browser:
    """One Chromium process; use as a context manager so that it is always killed."""

    def __init__(self, chromium=CHROMIUM, extra_flags=()):
        self._chromium = chromium
        self._extra_flags = list(extra_flags)
        self._process = None
        self._profile = None
        self._to_browser = None
        self._from_browser = None
        self._reader = None
        self._lock = threading.Condition()
        self._next_id = 0
        self._replies = {}
        self._events = []
        self._closed = False
        self.stderr_path = None

    def __enter__(self):
        try:
            self.launch()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def launch(self):
        self._profile = tempfile.mkdtemp(prefix="roulette-chromium-")
        self.stderr_path = os.path.join(self._profile, "stderr.txt")
        commands_read, commands_write = _pipe_above_4()
        replies_read, replies_write = _pipe_above_4()
        # The browser wants the pipe on fds 3 and 4 exactly; the shell moves them there.
        move = 'exec 3<&%d 4>&%d %d<&- %d>&-; exec "$0" "$@"' % (
            commands_read, replies_write, commands_read, replies_write)
        argv = ["/bin/bash", "-c", move, self._chromium, "--user-data-dir=" + self._profile]
        argv += LAUNCH_FLAGS + self._extra_flags + ["about:blank"]
        with open(self.stderr_path, "wb") as stderr:
            self._process = subprocess.Popen(
                argv, stdin=subprocess.DEVNULL, stdout=stderr, stderr=stderr,
                pass_fds=(commands_read, replies_write), start_new_session=True)
        os.close(commands_read)
        os.close(replies_write)
        self._to_browser = os.fdopen(commands_write, "wb", buffering=0)
        self._from_browser = os.fdopen(replies_read, "rb", buffering=0)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self.send("Browser.getVersion")

    def close(self):
        if self._process is not None:
            try:
                self._post("Browser.close", {}, None)
                self._process.wait(timeout=5)
            except (OSError, subprocess.TimeoutExpired, DevToolsError):
                pass
            if self._process.poll() is None:
                try:
                    os.killpg(self._process.pid, 9)
                except ProcessLookupError:
                    pass
                self._process.wait(timeout=10)
            self._process = None
        for pipe in (self._to_browser, self._from_browser):
            if pipe is not None:
                try:
                    pipe.close()
                except OSError:
                    pass
        self._to_browser = self._from_browser = None
        if self._reader is not None:
            self._reader.join(timeout=5)
            self._reader = None
        if self._profile is not None:
            shutil.rmtree(self._profile, ignore_errors=True)
            self._profile = None

    def browser_log(self):
        try:
            with open(self.stderr_path, errors="replace") as log:
                return log.read()[-4000:]
        except (OSError, TypeError):
            return ""

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = self._from_browser.read(65536)
            except (OSError, ValueError):
                chunk = b""
            if not chunk:
                break
            pending += chunk
            *messages, pending = pending.split(b"\0")
            with self._lock:
                for raw in messages:
                    message = json.loads(raw)
                    if "id" in message:
                        self._replies[message["id"]] = message
                    else:
                        self._events.append(message)
                self._lock.notify_all()
        with self._lock:
            self._closed = True
            self._lock.notify_all()

    def _post(self, method, params, session):
        with self._lock:
            if self._closed:
                raise DevToolsError("the browser has gone: " + self.browser_log())
            self._next_id += 1
            ident = self._next_id
        message = {"id": ident, "method": method, "params": params}
        if session is not None:
            message["sessionId"] = session
        self._to_browser.write(json.dumps(message).encode() + b"\0")
        return ident

    def send(self, method, params=None, session=None, timeout=COMMAND_SECONDS):
        ident = self._post(method, params or {}, session)
        deadline = time.monotonic() + timeout
        with self._lock:
            while ident not in self._replies:
                left = deadline - time.monotonic()
                if self._closed or left <= 0:
                    raise DevToolsError("%s: no reply in %g s%s" % (
                        method, timeout, " (the browser has gone)" if self._closed else ""))
                self._lock.wait(left)
            reply = self._replies.pop(ident)
        if "error" in reply:
            raise DevToolsError("%s: %s" % (method, reply["error"].get("message", reply["error"])))
        return reply.get("result", {})

    def wait_event(self, method, session=None, match=lambda params: True, timeout=LOAD_SECONDS,
                   since=0):
        """The first event METHOD (of SESSION) from index SINCE on that MATCH accepts."""
        deadline = time.monotonic() + timeout
        with self._lock:
            index = since
            while True:
                while index < len(self._events):
                    event = self._events[index]
                    index += 1
                    if (event.get("method") == method and event.get("sessionId") == session
                            and match(event.get("params", {}))):
                        return event.get("params", {})
                left = deadline - time.monotonic()
                if self._closed or left <= 0:
                    raise DevToolsError("no %s in %g s" % (method, timeout))
                self._lock.wait(left)

    def event_count(self):
        with self._lock:
            return len(self._events)

    def events(self, session):
        with self._lock:
            return [e for e in self._events if e.get("sessionId") == session]

    def new_page(self, device=DESKTOP):
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})
        page = Page(self, target, session["sessionId"])
        page.start(device)
        return page


class Page:
    """One tab, reached through its flattened session."""

    def __init__(self, browser, target, session):
        self.browser = browser
        self.target = target
        self.session = session
        self.device = None

    def send(self, method, params=None, timeout=COMMAND_SECONDS):
        return self.browser.send(method, params, self.session, timeout)

    def start(self, device):
        for domain in ("Page", "Runtime", "Log"):
            self.send(domain + ".enable")
        self.emulate(device)

    def emulate(self, device):
        self.device = device
        self.send("Emulation.setDeviceMetricsOverride", {
            "width": device["width"], "height": device["height"],
            "deviceScaleFactor": device["deviceScaleFactor"], "mobile": device["mobile"],
            "screenWidth": device["width"], "screenHeight": device["height"]})
        self.send("Emulation.setTouchEmulationEnabled",
                  {"enabled": device["touch"], "maxTouchPoints": 5 if device["touch"] else 1})

    def navigate(self, url, timeout=LOAD_SECONDS):
        since = self.browser.event_count()
        reply = self.send("Page.navigate", {"url": url}, timeout)
        if reply.get("errorText"):
            raise DevToolsError("cannot open %s: %s" % (url, reply["errorText"]))
        self.browser.wait_event("Page.loadEventFired", self.session, timeout=timeout, since=since)

    def evaluate(self, expression, timeout=COMMAND_SECONDS):
        """The value of EXPRESSION, a promise awaited; a thrown error raises DevToolsError."""
        reply = self.send("Runtime.evaluate", {
            "expression": expression, "awaitPromise": True, "returnByValue": True,
            "userGesture": True}, timeout)
        if "exceptionDetails" in reply:
            details = reply["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise DevToolsError("%s threw %s" % (expression[:200], text))
        return reply["result"].get("value")

    def box_of(self, selector):
        """The CSS box (left, top, width, height) of the first element SELECTOR picks."""
        box = self.evaluate(
            "(() => { const e = document.querySelector(%s); if (!e) return null;"
            " const r = e.getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()" % json.dumps(selector))
        if box is None:
            raise DevToolsError("the page has no " + selector)
        return box

    def touch(self, kind, points):
        """kind: touchStart, touchMove, touchEnd or touchCancel; points: [(x, y)] in CSS pixels."""
        self.send("Input.dispatchTouchEvent", {
            "type": kind, "touchPoints": [{"x": x, "y": y, "id": i}
                                          for i, (x, y) in enumerate(points)]})

    def drag_by_touch(self, start, end, steps=8, step_seconds=0.02):
        """A finger's drag: its moves come a display frame or so apart, as a real finger's do."""
        self.touch("touchStart", [start])
        for step in range(1, steps + 1):
            time.sleep(step_seconds)
            t = step / steps
            self.touch("touchMove", [(start[0] + (end[0] - start[0]) * t,
                                      start[1] + (end[1] - start[1]) * t)])
        time.sleep(step_seconds)
        self.touch("touchEnd", [])

    def mouse(self, kind, x, y, buttons=1):
        """kind: mousePressed, mouseReleased or mouseMoved, at (x, y) in CSS pixels."""
        params = {"type": kind, "x": x, "y": y, "button": "left" if buttons else "none",
                  "buttons": buttons if kind != "mouseReleased" else 0}
        if kind != "mouseMoved":
            params["clickCount"] = 1
        self.send("Input.dispatchMouseEvent", params)

    def click(self, x, y):
        self.mouse("mouseMoved", x, y, 0)
        self.mouse("mousePressed", x, y)
        self.mouse("mouseReleased", x, y)

    def screenshot(self, box):
        """PNG bytes of the CSS box (left, top, width, height), at the device's pixel scale."""
        left, top, width, height = box
        reply = self.send("Page.captureScreenshot", {
            "format": "png", "fromSurface": True, "captureBeyondViewport": False,
            "clip": {"x": left, "y": top, "width": width, "height": height, "scale": 1}})
        return base64.b64decode(reply["data"])

    def messages(self):
        """The console lines, log entries and uncaught exceptions of this page, as text."""
        lines = []
        for event in self.browser.events(self.session):
            params = event.get("params", {})
            if event["method"] == "Runtime.consoleAPICalled":
                words = [str(a.get("value", a.get("description", ""))) for a in params["args"]]
                lines.append("console.%s: %s" % (params["type"], " ".join(words)))
            elif event["method"] == "Runtime.exceptionThrown":
                details = params["exceptionDetails"]
                text = details.get("exception", {}).get("description") or details.get("text")
                lines.append("exception: %s" % text)
            elif event["method"] == "Log.entryAdded":
                entry = params["entry"]
                lines.append("log.%s: %s %s" % (entry["level"], entry["text"], entry.get("url", "")))
        return lines
