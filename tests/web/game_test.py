"""A phone's player drags a chip by touch onto the number the game will draw, sees the spin and
the result, takes the win and logs out."""

import time

import webtest
from devtools import PHONE
from webtest import BOARD, LOBBY, LOGIN_PART, centre, descendants, part
from website import timing_for_entry

CHIP = "coin100"
STAKE = 100
STRAIGHT_UP_PAYS = 36
# The look a chip shows once it has landed on a tile (src/board/Chip.h).
PLACED_LOOK = 3
# From the page's start to the game's entry: a sign-up and a login.
SECONDS_TO_ENTRY = 8


class Game(webtest.WebTest):
    device = PHONE

    def site_options(self):
        # The game entered takes bets for a few seconds more, and its spin ends soon after.
        return {"timing": timing_for_entry(SECONDS_TO_ENTRY)}

    def test_a_chip_dragged_onto_the_drawn_number_wins_and_the_win_is_taken(self):
        self.sign_up("Gamer01", "Secret123")
        self.log_in("Gamer01", "Secret123")
        # Bounded by one game: the timing was chosen so that this wait is short.
        deadline = time.monotonic() + 60
        while not 17.5 < self.site.seconds_left() < 20.5 and time.monotonic() < deadline:
            time.sleep(0.1)
        self.touch_tap_part(LOBBY + ".playnow_btn")
        self.await_part(BOARD + "." + CHIP)
        number = self.site.number_of(self.site.current_game())

        self.touch_tap_part(BOARD + "." + CHIP)
        tile = self.shown_part("%s.pt%d" % (BOARD, number))
        self.drag_chip_onto(centre(tile))
        landed = self.poll_tree(lambda tree: any(chip["look"] == PLACED_LOOK
                                                 for chip in self.board_chips(tree)),
                                lambda tree: "no chip landed: " + self.board_texts(tree))
        chips = self.board_chips(landed)
        self.assertEqual(len(chips), 1, "one chip on the board")
        chip_x, chip_y = centre(chips[0])
        self.assertTrue(tile["x"] <= chip_x <= tile["x"] + tile["w"]
                        and tile["y"] <= chip_y <= tile["y"] + tile["h"],
                        "the chip at %g %g is off number %d" % (chip_x, chip_y, number))
        self.assertEqual(part(landed, BOARD + ".bet_txt")["text"], str(STAKE))

        self.wait_for_take(seconds=self.site.seconds_left() + 30)
        self.touch_tap_part(BOARD + ".take_btn")
        balance = 5000 - STAKE + STAKE * STRAIGHT_UP_PAYS
        self.wait_for_text(BOARD + ".credit_txt", str(balance))

        self.touch_tap_part(BOARD + ".back_btn")
        self.await_part(LOBBY + ".logout_btn")
        self.touch_tap_part(LOBBY + ".logout_btn")
        self.await_part(LOGIN_PART)

    def drag_chip_onto(self, target):
        """Drags the chosen chip by touch so that the chip, which rides beside the finger to stay
        in sight, ends on target (stage coordinates)."""
        x, y = target
        finger = self.page_touch_path([(x - 60, y - 40), (x, y)], "touchStart")
        chip = self.board_chips(self.tree())[0]
        chip_x, chip_y = centre(chip)
        self.page_touch_path([(x, y), (x - (chip_x - x), y - (chip_y - y))], "touchMove",
                             finger=finger)
        time.sleep(0.05)
        self.page.touch("touchEnd", [])

    def page_touch_path(self, points, first, finger=None, steps=8):
        """The finger from the first stage point to the last in steps a frame or so apart."""
        (x0, y0), (x1, y1) = points
        self.page.touch(first, [self.stage_to_page(x0, y0)])
        for step in range(1, steps + 1):
            time.sleep(0.02)
            t = step / steps
            self.page.touch("touchMove", [self.stage_to_page(x0 + (x1 - x0) * t,
                                                             y0 + (y1 - y0) * t)])
        time.sleep(0.05)
        return (x1, y1)

    def wait_for_take(self, seconds):
        def offered(tree):
            take = part(tree, BOARD + ".take_btn")
            return take is not None and take["enabled"] and take["alpha"] == 1

        self.poll_tree(offered, lambda tree: "no win to take: " + self.board_texts(tree),
                       seconds)

    def wait_for_text(self, path, text, seconds=10):
        def shown(tree):
            node = part(tree, path)
            return node is not None and node["text"] == text

        self.poll_tree(shown, lambda tree: "%s never showed %s: %s" % (
            path, text, self.board_texts(tree)), seconds)

    @staticmethod
    def board_chips(tree):
        return [node for node in part(tree, BOARD)["children"] if node["name"] == "chip"]

    @staticmethod
    def board_texts(tree):
        board = part(tree, BOARD)
        return " | ".join(n["text"] for n in descendants(board) if n.get("text")) if board else ""


if __name__ == "__main__":
    webtest.main()
