"""On a phone: the canvas at the device's pixels, the portrait prompt and the return to the very
same table, and the network going away and coming back."""

import webtest
from devtools import PHONE
from webtest import LOBBY, part

PORTRAIT = dict(PHONE, width=PHONE["height"], height=PHONE["width"])
NETWORK_LOST = "net_conn_lost_mc"
TURN_PROMPT = "#turn"


class Phone(webtest.WebTest):
    device = PHONE

    def canvas_pixels(self):
        return self.page.evaluate("[canvas.width, canvas.height]")

    def prompt_covers_the_page(self):
        return self.page.evaluate(
            "(() => { const turn = document.querySelector(%r);"
            " const hit = document.elementFromPoint(innerWidth / 2, innerHeight / 2);"
            " return getComputedStyle(turn).display != 'none' && turn.contains(hit); })()"
            % TURN_PROMPT)

    def shows(self, tree, path):
        node = part(tree, path)
        return node is not None and node["visible"]

    def test_the_canvas_is_drawn_at_the_device_pixels(self):
        ratio = PHONE["deviceScaleFactor"]
        self.assertEqual(self.canvas_pixels(), [PHONE["width"] * ratio, PHONE["height"] * ratio])

    def test_turned_to_portrait_the_page_asks_to_be_turned_back_and_the_table_waits(self):
        self.sign_up("Turner01", "Secret123")
        self.log_in("Turner01", "Secret123")
        self.assertFalse(self.prompt_covers_the_page())

        self.page.emulate(PORTRAIT)
        self.assertTrue(self.prompt_covers_the_page(), "no prompt over the portrait page")
        self.cmd("wait 500")

        self.page.emulate(PHONE)
        self.assertFalse(self.prompt_covers_the_page())
        self.await_part(LOBBY + ".playnow_btn")
        lobby = self.tree()
        self.assertEqual(part(lobby, LOBBY + ".uname_txt")["text"], "username: Turner01")
        self.assertEqual(part(lobby, LOBBY + ".chips_txt")["text"], "5000")
        ratio = PHONE["deviceScaleFactor"]
        self.poll_tree(lambda tree: self.canvas_pixels() == [PHONE["width"] * ratio,
                                                             PHONE["height"] * ratio],
                       lambda tree: "the canvas is %s after the turn" % self.canvas_pixels())

    def keyboard(self, height):
        """The page's visible part as the phone's keyboard leaves it (None: the whole page),
        told as a browser tells it: a resize of the visual viewport."""
        self.page.evaluate(
            "(() => { const proto = Object.getPrototypeOf(visualViewport);"
            " const real = Object.getOwnPropertyDescriptor(proto, 'height');"
            " window.realViewportHeight = window.realViewportHeight || real;"
            " const height = %s;"
            " Object.defineProperty(visualViewport, 'height', {configurable: true,"
            "   get: () => height === null ? window.realViewportHeight.get.call(visualViewport)"
            "                              : height});"
            " visualViewport.dispatchEvent(new Event('resize')); return 1; })()"
            % ("null" if height is None else height))

    def test_a_tapped_field_takes_the_keyboard_and_the_form_lifts_only_once_it_is_up(self):
        self.await_part(webtest.LOGIN_PART)
        name = webtest.LOGIN_PART + ".uname_txt"
        resting = part(self.tree(), name)["y"]
        self.touch_tap_part(name)
        self.assertEqual(self.page.evaluate("document.activeElement.id"), "roulette-text",
                         "no input of the page took the focus, so no keyboard comes up")
        self.page.send("Input.insertText", {"text": "Player9"})
        self.page.send("Input.dispatchKeyEvent", {
            "type": "keyDown", "key": "Backspace", "code": "Backspace",
            "windowsVirtualKeyCode": 8})
        self.page.send("Input.dispatchKeyEvent", {
            "type": "keyUp", "key": "Backspace", "code": "Backspace", "windowsVirtualKeyCode": 8})
        self.poll_tree(lambda tree: part(tree, name)["text"] == "Player",
                       lambda tree: "the field reads %r" % part(tree, name)["text"])
        self.assertNotIn("Player", self.page.evaluate("document.activeElement.value"))
        self.cmd("wait 400")
        self.assertEqual(part(self.tree(), name)["y"], resting, "lifted with no keyboard up")

        self.keyboard(PHONE["height"] // 2)
        self.poll_tree(lambda tree: part(tree, name)["y"] < resting,
                       lambda tree: "the keyboard came up and the form stayed under it")
        self.keyboard(None)
        self.poll_tree(lambda tree: part(tree, name)["y"] == resting,
                       lambda tree: "the keyboard went and the form stayed up")

    def test_a_page_sent_to_the_background_logs_out_and_starts_again_on_its_return(self):
        self.sign_up("Leaver01", "Secret123")
        self.log_in("Leaver01", "Secret123")
        self.page.evaluate("window.beforeLeaving = true")
        other = self.browser.new_page(PHONE)
        since = self.browser.event_count()
        self.browser.send("Target.activateTarget", {"targetId": other.target})
        self.assertEqual(self.page.evaluate("document.visibilityState"), "hidden")
        self.browser.send("Target.activateTarget", {"targetId": self.page.target})
        # As a phone's app that was left: logged out and ended, then started afresh.
        self.browser.wait_event("Page.loadEventFired", self.page.session, since=since)
        self.assertFalse(self.page.evaluate("window.beforeLeaving === true"))
        self.page.evaluate("window.roulette.ready.then(() => 'ready')", timeout=webtest.READY_SECONDS)
        self.await_part("screens")

    def test_offline_shows_the_network_lost_state_and_online_takes_it_away(self):
        self.await_part(webtest.LOGIN_PART)
        self.page.send("Network.enable")
        self.page.send("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        self.poll_tree(lambda tree: self.shows(tree, NETWORK_LOST),
                       lambda tree: "offline, and no network-lost state")
        self.page.send("Network.emulateNetworkConditions", {
            "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        self.poll_tree(lambda tree: not self.shows(tree, NETWORK_LOST),
                       lambda tree: "online again, and the network-lost state stays")


if __name__ == "__main__":
    webtest.main()
