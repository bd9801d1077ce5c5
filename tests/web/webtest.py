"""What every browser test shares: its paths, the page's contract, parts found by path in the
tree dump, taps through touch, and the snapshot comparison with the desktop client."""

import argparse
import io
import json
import os
import sys
import time
import unittest

from PIL import Image

from devtools import Browser, DevToolsError
from snapshots import compare_snapshots
from website import DesktopClient, WebSite

STAGE_WIDTH = 1024
STAGE_HEIGHT = 600
READY_SECONDS = 30
CANVAS = "canvas"

# Stage points and parts of the login and registration screens (tests/e2e/NewcomerScriptTest).
NEW_PLAYER_BUTTON = "617 434"
LOGIN_NAME = "534 291"
LOGIN_PASSWORD = "534 366"
REGISTER_NAME = "534 254"
REGISTER_PASSWORD = "534 329"
REGISTER_MOBILE = "534 404"
REGISTER_BUTTON = "407 472"
BACK_TO_LOGIN_BUTTON = "617 472"
LOGIN_PART = "screens.login.login_mc"
REGISTRATION_PART = "screens.registration"
REGISTRATION_MESSAGE = REGISTRATION_PART + ".regs_mc.regs_mess_txt"
REGISTRATION_BUSY = REGISTRATION_PART + ".regs_mc.loading_mc"
REGISTERED = "Registration successful. Please log in."
LOBBY = "screens.lobby.lobby_mc"
BOARD = "screens.game.betBoard"

PATHS = argparse.Namespace(site=None, server=None, client=None, output=None)


def main():
    """Runs the calling file's tests: --site DIR --server BIN [--client BIN] [--output DIR]."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True, help="the built web client (index.html ...)")
    parser.add_argument("--server", required=True, help="roulette-server")
    parser.add_argument("--client", help="the desktop roulette, for the snapshot comparisons")
    parser.add_argument("--output", default=os.path.join(os.getcwd(), "web-output"),
                        help="where a failing test writes its images")
    known, rest = parser.parse_known_args()
    for name, value in vars(known).items():
        setattr(PATHS, name, value)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


def part(tree, path):
    """The node at PATH (names joined by dots, from under the stage's root), or None."""
    node = tree
    for name in path.split("."):
        node = next((child for child in node["children"] if child["name"] == name), None)
        if node is None:
            return None
    return node


def centre(node):
    return node["x"] + node["w"] / 2, node["y"] + node["h"] / 2


def descendants(node):
    for child in node["children"]:
        yield child
        yield from descendants(child)


def registration_lines(name, password, mobile="0123456789"):
    """The channel lines that take the login screen to a sent registration form."""
    return ["await " + LOGIN_PART, "tap " + NEW_PLAYER_BUTTON, "await " + REGISTRATION_PART,
            "tap " + REGISTER_NAME, "text " + name, "tap " + REGISTER_PASSWORD,
            "text " + password, "tap " + REGISTER_MOBILE, "text " + mobile,
            "tap " + REGISTER_BUTTON]


def log_in_lines(name, password):
    """The channel lines that take the login screen to the lobby."""
    return ["tap " + LOGIN_NAME, "text " + name, "tap " + LOGIN_PASSWORD, "text " + password,
            "key Enter", "await %s.playnow_btn" % LOBBY]


class WebTest(unittest.TestCase):
    """A server on the built site and a headless Chromium, both gone after each test."""

    device = None  # a devtools device profile

    def setUp(self):
        if PATHS.site is None:
            self.skipTest("run through webtest.main with --site and --server")
        self.site = self.enterContext(WebSite(PATHS.server, PATHS.site, **self.site_options()))
        self.browser = self.enterContext(Browser())
        self.page = self.browser.new_page(self.device)
        self.addCleanup(self._show_page_messages)
        self.page.navigate(self.site.url)
        self.page.evaluate("window.roulette.ready.then(() => 'ready')", timeout=READY_SECONDS)
        self.assert_canvas_fits()

    def assert_canvas_fits(self):
        """The whole stage is in sight: the canvas fills the viewport, over which the stage is
        stretched as in a desktop window. A finger's touch outside the viewport reaches nothing."""
        left, top, width, height = self.page.box_of(CANVAS)
        view_width, view_height = self.page.evaluate("[innerWidth, innerHeight]")
        fills = (abs(left) <= 0.5 and abs(top) <= 0.5 and abs(width - view_width) <= 0.5
                 and abs(height - view_height) <= 0.5)
        self.assertTrue(fills, "the canvas's CSS box (left %g, top %g, %g x %g) does not fill the "
                        "%d x %d viewport" % (left, top, width, height, view_width, view_height))
        # The stage reaches the canvas's far corner: the login screen's frame is drawn there, not
        # the black of a canvas only partly drawn (as at a device pixel ratio SDL ignores).
        shot = Image.open(io.BytesIO(self.browser_snapshot())).convert("RGB")
        corner = shot.getpixel((int(shot.width * 0.97), int(shot.height * 0.97)))
        self.assertNotEqual(corner, (0, 0, 0), "the canvas's far corner is not drawn")

    def site_options(self):
        return {}

    def _show_page_messages(self):
        if self._outcome.success:
            return
        print("\n--- page messages (%s) ---" % self.id(), file=sys.stderr)
        for line in self.page.messages():
            print(line, file=sys.stderr)
        print("--- server log ---\n" + self.site.log(), file=sys.stderr)

    def output_folder(self):
        folder = os.path.join(PATHS.output, self.id().replace("__main__.", ""))
        os.makedirs(folder, exist_ok=True)
        return folder

    # The page's one entry point: a command line in, its reply line out.
    def send(self, line, timeout=30):
        return self.page.evaluate("window.roulette.command(%s)" % json.dumps(line),
                                  timeout=timeout)

    def cmd(self, line, timeout=30):
        reply = self.send(line, timeout)
        if not isinstance(reply, str) or reply.startswith("error:"):
            self.fail("%s -> %r" % (line, reply))
        return reply

    def await_part(self, path, ms=10000):
        self.cmd("await %s %d" % (path, ms), timeout=ms / 1000 + 10)

    def tree(self):
        return json.loads(self.cmd("tree -"))

    def poll_tree(self, holds, what, seconds=10):
        """The first tree dump that HOLDS accepts, taken a few frames apart; fails with WHAT
        (a function of the last dump) after SECONDS."""
        deadline = time.monotonic() + seconds
        while True:
            tree = self.tree()
            if holds(tree):
                return tree
            if time.monotonic() > deadline:
                self.fail(what(tree))
            self.cmd("wait 100")

    def shown_part(self, path):
        node = part(self.tree(), path)
        self.assertIsNotNone(node, path)
        return node

    # Stage points to CSS pixels, through the canvas's box.
    def stage_to_page(self, x, y):
        left, top, width, height = self.page.box_of(CANVAS)
        return left + x * width / STAGE_WIDTH, top + y * height / STAGE_HEIGHT

    def touch_tap(self, x, y, hold_seconds=0.06):
        """A finger's tap: down for a few frames, as a real one is, and a frame's rest after."""
        point = self.stage_to_page(x, y)
        self.page.touch("touchStart", [point])
        time.sleep(hold_seconds)
        self.page.touch("touchEnd", [])
        time.sleep(0.02)

    def touch_tap_part(self, path):
        self.touch_tap(*centre(self.shown_part(path)))

    def touch_drag(self, start, end):
        self.page.drag_by_touch(self.stage_to_page(*start), self.stage_to_page(*end))

    def browser_snapshot(self):
        return self.page.screenshot(self.page.box_of(CANVAS))

    # The newcomer's way in, through the channel, as the desktop tests take it.
    def sign_up(self, name, password, mobile="0123456789"):
        for line in registration_lines(name, password, mobile):
            self.cmd(line)
        answered = self.poll_tree(
            lambda tree: not part(tree, REGISTRATION_BUSY)["visible"],
            lambda tree: "no answer to the sign-up: " + part(tree, REGISTRATION_MESSAGE)["text"])
        self.assertEqual(part(answered, REGISTRATION_MESSAGE)["text"], REGISTERED)
        for line in ["tap " + BACK_TO_LOGIN_BUTTON, "await " + LOGIN_PART]:
            self.cmd(line)

    def log_in(self, name, password, send=None):
        send = send or self.cmd
        for line in log_in_lines(name, password):
            send(line)


class DesktopPair(WebTest):
    """A WebTest with the desktop client beside it, against the same server."""

    def setUp(self):
        if PATHS.client is None:
            self.skipTest("no --client: the desktop client compares the snapshots")
        super().setUp()
        self.desktop = self.enterContext(DesktopClient(PATHS.client, self.site))

    def desktop_cmd(self, line, timeout=30):
        reply = self.desktop.command(line, timeout)
        if reply.startswith("error:"):
            self.fail("desktop: %s -> %r" % (line, reply))
        return reply

    def desktop_tree(self):
        path = os.path.join(self.desktop.folder, "tree.json")
        self.desktop_cmd("tree " + path)
        with open(path) as dump:
            return json.load(dump)

    def assert_same_screen(self, name, masks=()):
        """The browser's and the desktop's pictures of the screen differ in few pixels, outside
        MASKS (stage rectangles: x, y, w, h). Each screen is judged on its own, so that one
        screen's difference leaves the next ones compared; every figure is printed."""
        desktop_png = os.path.join(self.desktop.folder, name + ".png")
        self.desktop_cmd("snapshot " + desktop_png)
        with open(desktop_png, "rb") as shot:
            desktop = shot.read()
        verdict = compare_snapshots(self.browser_snapshot(), desktop, masks)
        print("%s: %s" % (name, verdict.summary), file=sys.stderr)
        with self.subTest(screen=name):
            if not verdict.same:
                written = verdict.write(self.output_folder(), name)
                self.fail("%s: %s\n%s" % (name, verdict.summary, "\n".join(written)))
