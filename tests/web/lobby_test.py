"""A phone's player signs up, logs in, opens and closes each of the lobby's services by touch,
and logs out."""

import webtest
from devtools import PHONE
from webtest import LOBBY, LOGIN_PART, part

PANEL = LOBBY + ".allwininfo_mc"
DIALOG = "storedialog_mc"
# Each service's button and the close button of the page it opens.
SERVICES = [
    ("profile_btn", "close1_btn"),
    ("htp_btn", "close1_btn"),
    ("pointtrans_btn", "close2_btn"),
    ("report_btn", "close1_btn"),
    ("buy_package", "close1_btn"),
]


class Lobby(webtest.WebTest):
    device = PHONE

    def test_each_service_opens_and_closes_by_touch_and_logout_leads_to_login(self):
        self.sign_up("Lobby01", "Secret123")
        self.log_in("Lobby01", "Secret123")
        lobby = self.tree()
        self.assertEqual(part(lobby, LOBBY + ".uname_txt")["text"], "username: Lobby01")
        self.assertEqual(part(lobby, LOBBY + ".chips_txt")["text"], "5000")
        for button, close in SERVICES:
            with self.subTest(service=button):
                self.touch_tap_part("%s.%s" % (LOBBY, button))
                self.await_part("%s.%s" % (PANEL, close))
                self.touch_tap_part("%s.%s" % (PANEL, close))
                self.poll_tree(lambda tree: part(tree, PANEL)["children"] == [],
                               lambda tree: "the page stays open after its close")
        self.touch_tap_part(LOBBY + ".comesoon_btn")
        self.touch_tap_part(LOBBY + ".logout_btn")
        self.await_part(LOGIN_PART)


class StoreInThePage(webtest.WebTest):
    """The page holds no store key: the sandbox store's purchase is signed by the game server."""
    device = PHONE

    def test_a_package_bought_in_the_page_is_signed_by_the_server_and_credited(self):
        self.sign_up("Buyer01", "Secret123")
        self.log_in("Buyer01", "Secret123")
        self.touch_tap_part(LOBBY + ".buy_package")
        self.await_part(PANEL + ".packagecontainer_mc.content.mc_1.buy_btn")
        self.touch_tap_part(PANEL + ".packagecontainer_mc.content.mc_1.buy_btn")
        self.await_part(DIALOG + ".panel_mc.buy_btn")
        self.touch_tap_part(DIALOG + ".panel_mc.buy_btn")
        self.poll_tree(lambda tree: part(tree, LOBBY + ".chips_txt")["text"] == "5035",
                       lambda tree: "the bronze package was not credited: chips %s" % (
                           part(tree, LOBBY + ".chips_txt")["text"]))


if __name__ == "__main__":
    webtest.main()
