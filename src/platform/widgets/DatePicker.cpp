/*
 * Builds a modal calendar out of display nodes and refills it as the month changes. show has build
 * lay out the fixed parts, then showMonth sets the month and fillMonth makes its day cells; the
 * arrows go through showMonth again. pick stores the date and closes the dialog before it calls
 * the listeners. dialog_ tells whether the calendar is open; picked_ outlasts the dialog, while
 * chosen_ is the day marked in the current showing.
 */
#include "platform/widgets/DatePicker.h"

#include <array>
#include <chrono>
#include <memory>

#include "platform/display/TextField.h"

namespace roulette {

namespace {

constexpr double kPanelW = 440;
constexpr double kPanelH = 440;
constexpr double kCell = 56;
constexpr double kRow = 40;
// Centres seven columns: (440 - 7 * 56) / 2 leaves 24 on each side.
constexpr double kGridLeft = (kPanelW - 7 * kCell) / 2;
constexpr double kWeekdayTop = 72;
// A month can need six rows (31 days after 6 empty cells make 37). They end at 106 + 6 * 40 = 346,
// above the Cancel button at 440 - 74 = 366.
constexpr double kGridTop = 106;
constexpr std::uint32_t kTitleInk = 0xF2CF6B;
constexpr std::uint32_t kWeekdayInk = 0xD9C48A;
constexpr std::uint32_t kSundayInk = 0xE8705F;
constexpr std::uint32_t kDayInk = 0xF3E6C4;
constexpr std::uint32_t kTodayInk = 0x3A2205;
constexpr const char* kDayLook = "datepicker_day.svg";
constexpr const char* kTodayLook = "datepicker_today.svg";
constexpr const char* kChosenLook = "datepicker_chosen.svg";
// A day after today: shown for the calendar's shape, never offered.
constexpr double kLaterDayAlpha = 0.3;

constexpr std::array<const char*, 12> kMonthNames{"January",   "February", "March",    "April",
                                                  "May",       "June",     "July",     "August",
                                                  "September", "October",  "November", "December"};
// Sunday first, in step with weekdayOfFirst, which gives 0 for Sunday.
constexpr std::array<const char*, 7> kWeekdays{"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};

TextField& label(Node& parent, const std::string& name, Rect r, const std::string& text,
                 double size, std::uint32_t ink, bool bold = false) {
    auto field = std::make_unique<TextField>(name);
    field->setPosition(r.x, r.y);
    field->setSize(r.w, r.h);
    TextStyle style;
    style.size = size;
    style.bold = bold;
    style.color = ink;
    style.align = TextAlign::Center;
    field->setStyle(style);
    field->setText(text);
    // button lays a label across the full width of its clip, and the clip is what has the click
    // handler.
    field->setTakesPointer(false);
    return static_cast<TextField&>(parent.addChild(std::move(field)));
}

Node& picture(Node& parent, const std::string& name, Rect r, const std::string& look) {
    auto clip = std::make_unique<Node>(name);
    clip->setPosition(r.x, r.y);
    clip->setSize(r.w, r.h);
    clip->setLooks({look});
    return parent.addChild(std::move(clip));
}

Node& button(Node& parent, const std::string& name, Rect r, const std::string& text,
             const std::string& look, std::uint32_t ink, double size) {
    Node& clip = picture(parent, name, r, look);
    // The text box is 1.4 times the type size, centred in height: size 18 in a button 44 high
    // gives a box of 25.2 starting at 9.4.
    label(clip, "label_txt", {0, (r.h - size * 1.4) / 2, r.w, size * 1.4}, text, size, ink, true);
    return clip;
}

// Leap years come out of the calendar types: February 2024 has 29 days, February 2023 has 28.
int daysIn(int year, int month) {
    using namespace std::chrono;
    return static_cast<int>(unsigned(
        year_month_day_last(std::chrono::year(year), month_day_last(std::chrono::month(month)))
            .day()));
}

// The column of the month's first day, 0 to 6: 1 March 2024, a Friday, gives 5.
int weekdayOfFirst(int year, int month) {
    using namespace std::chrono;
    return static_cast<int>(
        weekday(sys_days(std::chrono::year(year) / std::chrono::month(month) / 1)).c_encoding());
}

}  // namespace

DatePicker::DatePicker(Stage& stage, Today today) : stage_(stage), today_(std::move(today)) {
}

DatePicker::~DatePicker() {
    dismiss();
}

ListenerId DatePicker::onSelect(std::function<void()> handler, std::string key) {
    return selectListeners_.add(std::move(handler), std::move(key));
}

void DatePicker::show() {
    // Until the first pick picked_ holds the default 1 January 1970, which must not be marked as a
    // choice.
    show(everPicked_ ? std::optional(picked_) : std::nullopt);
}

void DatePicker::show(std::optional<CalendarDate> chosen) {
    // A dialog already open keeps its month and its mark.
    if (showing()) {
        return;
    }
    chosen_ = chosen;
    CalendarDate start = chosen.value_or(today_());
    // Has to come before showMonth, since fillMonth does nothing without a dialog.
    build();
    showMonth(start.year, start.month);
}

void DatePicker::dismiss() {
    // With no dialog open this is skipped, so the destructor need not ask first.
    if (Node* dialog = dialog_.get()) {
        if (Node* parent = dialog->parent()) {
            parent->destroyChild(*dialog);
        }
    }
    dialog_ = {};
}

void DatePicker::build() {
    Node& dialog = stage_.root().addChild(std::make_unique<Node>("datepicker_mc"));
    dialog_ = dialog.ref();
    Node& backdrop = dialog.addChild(std::make_unique<Node>("backdrop_mc"));
    backdrop.setSize(stage_.width(), stage_.height());
    backdrop.setFill(0x000000);
    backdrop.setAlpha(0.45);
    backdrop.onClick([this](Event&) { dismiss(); });

    Node& panel = dialog.addChild(std::make_unique<Node>("panel_mc"));
    panel.setPosition((stage_.width() - kPanelW) / 2, (stage_.height() - kPanelH) / 2);
    panel.setSize(kPanelW, kPanelH);
    panel.setLooks({"datepicker_panel.svg"});
    label(panel, "title_txt", {70, 15, kPanelW - 140, 36}, "", 24, kTitleInk, true);
    picture(panel, "prev_btn", {16, 10, 44, 44}, "datepicker_prev.svg").onClick([this](Event&) {
        // January steps back to December of the year before: 1/2024 to 12/2023.
        shownMonth_ == 1 ? showMonth(shownYear_ - 1, 12) : showMonth(shownYear_, shownMonth_ - 1);
    });
    picture(panel, "next_btn", {kPanelW - 60, 10, 44, 44}, "datepicker_next.svg")
        .onClick([this](Event&) {
            shownMonth_ == 12 ? showMonth(shownYear_ + 1, 1)
                              : showMonth(shownYear_, shownMonth_ + 1);
        });
    for (std::size_t i = 0; i < kWeekdays.size(); ++i) {
        label(panel, std::string("weekday_") + kWeekdays[i],
              {kGridLeft + kCell * static_cast<double>(i), kWeekdayTop, kCell, 24}, kWeekdays[i],
              15, i == 0 ? kSundayInk : kWeekdayInk, true);
    }
    // The day cells get a holder of their own, so fillMonth can destroy them all and leave the
    // title, arrows and weekday names alone.
    panel.addChild(std::make_unique<Node>("days_mc"));
    button(panel, "cancel_btn", {(kPanelW - 150) / 2, kPanelH - 74, 150, 44}, "Cancel",
           "common_btn_red.svg", kDayInk, 18)
        .onClick([this](Event&) { dismiss(); });
}

void DatePicker::showMonth(int year, int month) {
    shownYear_ = year;
    shownMonth_ = month;
    fillMonth();
}

void DatePicker::fillMonth() {
    Node* dialog = dialog_.get();
    if (dialog == nullptr) {
        return;
    }
    Node& panel = dialog->get("panel_mc");
    panel.getAs<TextField>("title_txt")
        .setText(std::string(kMonthNames[shownMonth_ - 1]) + " " + std::to_string(shownYear_));
    Node& days = panel.get("days_mc");
    days.destroyChildren();
    CalendarDate today = today_();
    // Compares the first days of both months, so the day of the month plays no part: with today 15
    // May 2024 the arrow shows in April and is gone in May.
    panel.get("next_btn")
        .setVisible(CalendarDate{shownYear_, shownMonth_, 1} <
                    CalendarDate{today.year, today.month, 1});
    int offset = weekdayOfFirst(shownYear_, shownMonth_);
    for (int day = 1; day <= daysIn(shownYear_, shownMonth_); ++day) {
        // Counts cells from the grid's top left. With offset 5, day 1 is cell 5 (column 5, row 0)
        // and day 3 is cell 7 (column 0, row 1).
        int cell = offset + day - 1;
        CalendarDate date{shownYear_, shownMonth_, day};
        bool isToday = today == date;
        // The chosen mark wins over today's. An empty chosen_ equals no date, so then no day gets
        // it.
        const char* look = chosen_ == date ? kChosenLook : isToday ? kTodayLook : kDayLook;
        Rect r{kGridLeft + kCell * (cell % 7) + 2, kGridTop + kRow * (cell / 7) + 2, kCell - 4,
               kRow - 4};
        Node& cellButton = button(days, "day_" + std::to_string(day), r, std::to_string(day), look,
                                  isToday ? kTodayInk : kDayInk, 18);
        // Leaves the loop before onClick, so pick cannot be reached from a later day.
        if (today < date) {
            cellButton.setAlpha(kLaterDayAlpha);
            cellButton.setEnabled(false);
            continue;
        }
        // Only the day is captured; pick reads the year and month on show, which match because
        // each change of month makes new cells.
        cellButton.onClick([this, day](Event&) { pick(day); });
    }
}

void DatePicker::pick(int day) {
    picked_ = {shownYear_, shownMonth_, day};
    everPicked_ = true;
    // Closed first, so that a listener may call show again, which does nothing while a dialog is
    // open. The listeners take no arguments and read the new date from the picker.
    dismiss();
    selectListeners_.call();
}

}  // namespace roulette
