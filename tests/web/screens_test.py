"""The browser's login, registration, lobby and board against the desktop client's, pixel by
pixel, both on one server and one player."""

import webtest
from devtools import DESKTOP
from webtest import BOARD, LOBBY, LOGIN_PART, REGISTRATION_PART, part

NAME = "Screens01"
PASSWORD = "Secret123"


class SameScreens(webtest.DesktopPair):
    device = DESKTOP

    def test_login_registration_lobby_and_board_match_the_desktop(self):
        both = (self.cmd, self.desktop_cmd)
        for send in both:
            send("await " + LOGIN_PART)
        self.assert_same_screen("login")

        for send in both:
            send("tap " + webtest.NEW_PLAYER_BUTTON)
            send("await " + REGISTRATION_PART)
        self.assert_same_screen("registration")
        for send in both:
            send("tap " + webtest.BACK_TO_LOGIN_BUTTON)
            send("await " + LOGIN_PART)

        self.sign_up(NAME, PASSWORD)
        for send in both:
            self.log_in(NAME, PASSWORD, send)
        self.assert_same_screen("lobby")

        # Taken before the first tap: the browser's lobby is gone once its tap has landed.
        play_now = webtest.centre(part(self.tree(), LOBBY + ".playnow_btn"))
        for send in both:
            send("tap %g %g" % play_now)
            send("await %s.coin100" % BOARD)
        self.assert_same_screen("board", self.board_masks())

    def board_masks(self):
        """The clock, and the last number's tile, which glows early in a game."""
        tree = self.tree()
        masks = [part(tree, BOARD + ".time_txt")]
        last = part(tree, BOARD + ".pwn0_txt")["text"]
        masks.append(part(tree, "%s.pt%d" % (BOARD, 37 if last == "00" else int(last))))
        return [(node["x"], node["y"], node["w"], node["h"]) for node in masks]


if __name__ == "__main__":
    webtest.main()
