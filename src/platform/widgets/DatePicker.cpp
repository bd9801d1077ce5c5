#include "platform/widgets/DatePicker.h"

#include <array>
#include <chrono>
#include <memory>

#include "platform/display/TextField.h"

namespace roulette {

namespace {

constexpr double kPanelW = 434;
constexpr double kPanelH = 420;
constexpr double kCell = 56;
constexpr double kGridLeft = 21;
constexpr double kGridTop = 110;
constexpr std::uint32_t kPanelColor = 0xFFFFFF;
constexpr std::uint32_t kTodayColor = 0xFFD27F;
constexpr std::uint32_t kDayColor = 0xEEF3EE;
constexpr std::uint32_t kInkColor = 0x1B1B1B;

constexpr std::array<const char*, 12> kMonthNames{"January",   "February", "March",    "April",
                                                  "May",       "June",     "July",     "August",
                                                  "September", "October",  "November", "December"};
constexpr std::array<const char*, 7> kWeekdays{"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};

TextField& label(Node& parent, const std::string& name, Rect r, const std::string& text,
                 double size, bool bold = false) {
    auto field = std::make_unique<TextField>(name);
    field->setPosition(r.x, r.y);
    field->setSize(r.w, r.h);
    TextStyle style;
    style.size = size;
    style.bold = bold;
    style.color = kInkColor;
    style.align = TextAlign::Center;
    field->setStyle(style);
    field->setText(text);
    field->setTakesPointer(false);
    return static_cast<TextField&>(parent.addChild(std::move(field)));
}

Node& button(Node& parent, const std::string& name, Rect r, const std::string& text,
             std::uint32_t rgb) {
    auto clip = std::make_unique<Node>(name);
    clip->setPosition(r.x, r.y);
    clip->setSize(r.w, r.h);
    clip->setFill(rgb);
    label(*clip, "label_txt", {0, (r.h - 28) / 2, r.w, 28}, text, 20);
    return parent.addChild(std::move(clip));
}

int daysIn(int year, int month) {
    using namespace std::chrono;
    return static_cast<int>(unsigned(
        year_month_day_last(std::chrono::year(year), month_day_last(std::chrono::month(month)))
            .day()));
}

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
    if (showing()) {
        return;
    }
    CalendarDate start = everPicked_ ? picked_ : today_();
    build();
    showMonth(start.year, start.month);
}

void DatePicker::dismiss() {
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
    panel.setFill(kPanelColor);
    label(panel, "title_txt", {70, 14, kPanelW - 140, 36}, "", 24, true);
    button(panel, "prev_btn", {14, 10, 50, 44}, "<", kDayColor).onClick([this](Event&) {
        shownMonth_ == 1 ? showMonth(shownYear_ - 1, 12) : showMonth(shownYear_, shownMonth_ - 1);
    });
    button(panel, "next_btn", {kPanelW - 64, 10, 50, 44}, ">", kDayColor).onClick([this](Event&) {
        shownMonth_ == 12 ? showMonth(shownYear_ + 1, 1) : showMonth(shownYear_, shownMonth_ + 1);
    });
    for (std::size_t i = 0; i < kWeekdays.size(); ++i) {
        label(panel, std::string("weekday_") + kWeekdays[i],
              {kGridLeft + kCell * static_cast<double>(i), 70, kCell, 30}, kWeekdays[i], 16, true);
    }
    panel.addChild(std::make_unique<Node>("days_mc"));
    button(panel, "cancel_btn", {kPanelW - 134, kPanelH - 54, 120, 42}, "Cancel", kDayColor)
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
    int offset = weekdayOfFirst(shownYear_, shownMonth_);
    for (int day = 1; day <= daysIn(shownYear_, shownMonth_); ++day) {
        int cell = offset + day - 1;
        bool isToday = today == CalendarDate{shownYear_, shownMonth_, day};
        Rect r{kGridLeft + kCell * (cell % 7) + 2, kGridTop + 40 * (cell / 7) + 2, kCell - 4, 36};
        button(days, "day_" + std::to_string(day), r, std::to_string(day),
               isToday ? kTodayColor : kDayColor)
            .onClick([this, day](Event&) { pick(day); });
    }
}

void DatePicker::pick(int day) {
    picked_ = {shownYear_, shownMonth_, day};
    everPicked_ = true;
    dismiss();
    selectListeners_.call();
}

}  // namespace roulette
