/*
 * Drives the date picker through simulated pointer input and checks what it draws and reports. The
 * fixture owns a stage, an adjustable date that stands in for the clock, and a picker whose select
 * callback bumps a counter. Tests reach the picker's nodes by path below the stage root, so they
 * need the dialog to be showing before they look a part up.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/display/TextField.h"
#include "platform/widgets/DatePicker.h"

namespace roulette {
namespace {

class PickerFixture : public testing::Test {
  protected:
    PickerFixture() {
        picker.onSelect([this] { ++selections; });
    }

    Node& part(const std::string& path) {
        return stage.root().get("datepicker_mc.panel_mc." + path);
    }
    std::string title() {
        return stage.root().getAs<TextField>("datepicker_mc.panel_mc.title_txt").text();
    }
    // Presses and releases at the centre of the part's stage bounds, so the tap goes through the
    // stage's own pointer handling and may land on whatever covers that point.
    void tap(const std::string& path) {
        Rect r = part(path).stageBounds();
        stage.pointerDown(r.x + r.w / 2, r.y + r.h / 2);
        stage.pointerUp(r.x + r.w / 2, r.y + r.h / 2);
    }

    Stage stage;
    // Declared before the picker, as is the stage, because members are built in declaration order.
    // The lambda reads this field at each call, so a test can move the date by assigning to it.
    CalendarDate today{2024, 3, 15};
    DatePicker picker{stage, [this] { return today; }};
    int selections = 0;
};

TEST_F(PickerFixture, OpensOnTodaysMonthWithTodayMarked) {
    picker.show();
    EXPECT_TRUE(picker.showing());
    EXPECT_EQ(title(), "March 2024");
    ASSERT_NE(part("days_mc.day_15").lookPicture(), nullptr);
    ASSERT_NE(part("days_mc.day_14").lookPicture(), nullptr);
    EXPECT_NE(*part("days_mc.day_15").lookPicture(), *part("days_mc.day_14").lookPicture());
    EXPECT_EQ(*part("days_mc.day_14").lookPicture(), *part("days_mc.day_16").lookPicture());
    EXPECT_NE(stage.root().find("datepicker_mc.panel_mc.days_mc.day_31"), nullptr);
    // 1 March 2024 is a Friday: the sixth column.
    EXPECT_GT(part("days_mc.day_1").x(), part("days_mc.day_3").x());
}

TEST_F(PickerFixture, PreviousAndNextMonthCrossTheYear) {
    today = {2024, 1, 10};
    picker.show();
    tap("prev_btn");
    EXPECT_EQ(title(), "December 2023");
    // Goes back to November 2023, then forward twice through December to January 2024, crossing
    // the year in both directions.
    tap("prev_btn");
    tap("next_btn");
    tap("next_btn");
    EXPECT_EQ(title(), "January 2024");
    today = {2024, 3, 10};
    picker.dismiss();
    picker.show();
    tap("prev_btn");
    EXPECT_EQ(title(), "February 2024");
    EXPECT_NE(stage.root().find("datepicker_mc.panel_mc.days_mc.day_29"), nullptr);
    EXPECT_EQ(stage.root().find("datepicker_mc.panel_mc.days_mc.day_30"), nullptr);
}

// Reports and order histories exist up to today only.
TEST_F(PickerFixture, NoDayAfterTodayNorAMonthAfterTodaysIsOffered) {
    picker.show();
    EXPECT_FALSE(part("next_btn").visible());
    tap("days_mc.day_16");
    EXPECT_TRUE(picker.showing());
    EXPECT_EQ(selections, 0);
    EXPECT_LT(part("days_mc.day_16").alpha(), 1);
    tap("days_mc.day_15");
    EXPECT_EQ(selections, 1);
    picker.show();
    tap("prev_btn");
    EXPECT_TRUE(part("next_btn").visible());
    EXPECT_EQ(part("days_mc.day_29").alpha(), 1);
}

TEST_F(PickerFixture, OpensOnTheChosenDaysMonthWithThatDayMarked) {
    picker.show(CalendarDate{2023, 11, 7});
    EXPECT_EQ(title(), "November 2023");
    ASSERT_NE(part("days_mc.day_7").lookPicture(), nullptr);
    EXPECT_NE(*part("days_mc.day_7").lookPicture(), *part("days_mc.day_8").lookPicture());
    tap("next_btn");
    tap("next_btn");
    tap("next_btn");
    EXPECT_EQ(title(), "February 2024");
    // The mark belongs to the full date 7 November 2023, so day 7 of another month looks like its
    // neighbour.
    EXPECT_EQ(*part("days_mc.day_7").lookPicture(), *part("days_mc.day_8").lookPicture());
    picker.dismiss();
    picker.show(std::nullopt);
    EXPECT_EQ(title(), "March 2024");
}

TEST_F(PickerFixture, PickingReportsDayMonthFromZeroAndYearAndCloses) {
    picker.show();
    tap("prev_btn");
    tap("prev_btn");
    tap("days_mc.day_7");
    EXPECT_EQ(selections, 1);
    EXPECT_FALSE(picker.showing());
    EXPECT_EQ(stage.root().find("datepicker_mc"), nullptr);
    EXPECT_EQ(picker.day(), 7);
    // Months are reported from zero, so January is 0, while CalendarDate counts from one: 3 is
    // March above.
    EXPECT_EQ(picker.month(), 0);
    EXPECT_EQ(picker.year(), 2024);
    picker.show();
    EXPECT_EQ(title(), "January 2024");
}

TEST_F(PickerFixture, DismissingReportsNothing) {
    picker.show();
    tap("cancel_btn");
    EXPECT_FALSE(picker.showing());
    picker.show();
    stage.pointerDown(5, 5);
    stage.pointerUp(5, 5);
    EXPECT_FALSE(picker.showing());
    EXPECT_EQ(selections, 0);
}

TEST_F(PickerFixture, TheDialogIsModal) {
    int below = 0;
    Node& button = stage.root().addChild(std::make_unique<Node>("lobby_btn"));
    button.setSize(100, 100);
    button.setFill(0xFFFFFF);
    button.onPress([&](Event&) { ++below; });
    // Puts the button beneath its siblings; (50, 50) lies within its 100 by 100 area, so only the
    // dialog can keep the press from it.
    stage.root().setChildIndex(button, 0);
    picker.show();
    stage.pointerDown(50, 50);
    EXPECT_EQ(below, 0);
}

}  // namespace
}  // namespace roulette
