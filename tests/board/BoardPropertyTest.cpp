/*
 * Drives the board with seeded random pointer input and checks the money after every step. Each
 * seed gives one run of 1500 steps: step picks an action, then expectBalanced compares the host's
 * counters with the stakes on the tiles and the value of the held chip. All random choices draw
 * from the one generator, so an added or removed draw changes everything that follows it in a run.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "board/BoardFixture.h"

namespace roulette {
namespace {

// Presses, drags and drops anywhere, in any order: the credits and the stakes always add up to
// the balance the board started from, and no chip is booked twice.
class BoardPropertyTest : public BoardFixture, public testing::WithParamInterface<unsigned> {
  protected:
    void SetUp() override {
        // expectBalanced compares against the same 1500, so the two numbers must change together.
        host_.credits = 1500;
        makeBoard();
    }

    // The range reaches 20 past each edge of the 1024 by 600 stage, so presses and drags off the
    // stage occur too.
    Point anywhere() {
        std::uniform_real_distribution<double> x(-20, 1044);
        std::uniform_real_distribution<double> y(-20, 620);
        // Braces evaluate left to right, so x takes its draw before y and the order of draws is
        // fixed.
        return {x(random_), y(random_)};
    }
    Point somewhereOnTheTable() {
        std::uniform_real_distribution<double> x(0, 1024);
        std::uniform_real_distribution<double> y(240, 600);
        return {x(random_), y(random_)};
    }
    Point onAControl() {
        static const char* controls[] = {"betBoard.coin5.c5",         "betBoard.coin10.valueTxt",
                                         "betBoard.coin50",           "betBoard.coin100.c100",
                                         "betBoard.coin500.valueTxt", "betBoard.undo_btn",
                                         "betBoard.bet_btn",          "betBoard.back_btn"};
        Node& control = part(controls[random_() % std::size(controls)]);
        // The centre is in the control's own coordinates and has to become a stage point before
        // press can use it, since the controls are nested in the board.
        return control.localToStage({control.width() / 2, control.height() / 2});
    }

    // Of ten equally likely draws, 0 to 2 press, 3 to 5 move, 6 and 7 release, 8 calls
    // enable_events one time in five (about one step in fifty), and 9 sends an enter-frame.
    // Nothing pairs presses with releases, so a press may follow a press.
    void step() {
        switch (random_() % 10) {
            case 0:
            case 1:
                press(random_() % 2 ? somewhereOnTheTable() : anywhere());
                break;
            case 2:
                press(onAControl());
                break;
            case 3:
            case 4:
            case 5:
                moveTo(random_() % 4 ? somewhereOnTheTable() : anywhere());
                break;
            case 6:
            case 7:
                release();
                break;
            case 8:
                if (random_() % 5 == 0) {
                    board().enable_events();
                }
                break;
            default:
                stage_.dispatchEnterFrame();
                break;
        }
    }

    void expectBalanced(int at) {
        // A chip in the hand is in neither the credits nor the stakes, so heldValue closes the
        // sum: with 50 staked and a 100 held, 1350 credits remain.
        ASSERT_EQ(host_.credits + stakesOnTable() + heldValue(), 1500) << "step " << at;
        ASSERT_EQ(host_.bet, stakesOnTable()) << "step " << at;
        ASSERT_GE(host_.credits, 0) << "step " << at;
        // One set serves all tiles, so a chip found in two stacks fails just like one found twice
        // in the same stack.
        std::set<const Chip*> booked;
        for (const SquareHitObj* t : board().tiles()) {
            std::uint32_t stacked = 0;
            for (const Chip* chip : t->stackedCoins()) {
                ASSERT_TRUE(booked.insert(chip).second) << "booked twice, step " << at;
                stacked += chip->chipValue();
            }
            ASSERT_EQ(stacked, t->stake()) << t->name() << " step " << at;
        }
    }

    // The test parameter is set before the fixture is constructed, which lets a member initializer
    // read it.
    std::mt19937 random_{GetParam()};
};

TEST_P(BoardPropertyTest, CreditsAndStakesStayInBalance) {
    for (int i = 0; i < 1500; ++i) {
        step();
        expectBalanced(i);
    }
    // A run can end in the middle of a drag; this release lets go of the chip, and -1 marks the
    // check after it in a failure message.
    release();
    expectBalanced(-1);
    EXPECT_EQ(heldValue(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BoardPropertyTest, testing::Values(1u, 7u, 42u, 2024u, 90210u));

}  // namespace
}  // namespace roulette
