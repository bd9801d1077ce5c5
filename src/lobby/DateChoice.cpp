/*
 * Remembers the last day picked on each of the two report pages and starts the matching request.
 * One picker, built on first use, serves both pages, and isOrderHisClick decides whose choice is
 * read, stored and requested. A pick runs through onDateChanged, which stores the day, writes
 * sdate and then calls the page's request.
 */
#include "lobby/DateChoice.h"

#include <chrono>
#include <cstdio>

#include "lobby/LobbyScreen.h"
#include "platform/display/TextField.h"

namespace roulette {

namespace {

// Reports are kept by UTC day on the server, so today is the UTC date too.
CalendarDate deviceToday() {
    using namespace std::chrono;
    // Flooring to whole days gives the UTC day: 23:30 on the 4th at UTC-5 is already the 5th here.
    year_month_day date{floor<days>(system_clock::now())};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day()))};
}

}  // namespace

DateChoice::DateChoice(LobbyScreen& lobby) : lobby_(lobby), today_(deviceToday) {
}

DateChoice::~DateChoice() = default;

std::string DateChoice::dateText(int year, int month, int day) {
    char text[32];
    std::snprintf(text, sizeof text, "%d-%02d-%02d", year, month, day);
    return text;
}

void DateChoice::setToday(DatePicker::Today today) {
    today_ = std::move(today);
    _dateTimePicker.reset();
}

DatePicker& DateChoice::instance() {
    if (!_dateTimePicker) {
        _dateTimePicker =
            std::make_unique<DatePicker>(lobby_.services().stage, [this] { return today_(); });
    }
    return *_dateTimePicker;
}

std::optional<CalendarDate>& DateChoice::chosenOnPage() {
    return lobby_.isOrderHisClick ? chosenForOrders_ : chosenForReport_;
}

// Each page's picker opens on its own last choice, not on the month the other page browsed.
void DateChoice::showDate(Event&) {
    DatePicker& picker = instance();
    picker.show(chosenOnPage());
    // Connected once, since a second connection would run onDateChanged twice for one pick.
    if (!select_.connected()) {
        select_ = picker.connectSelect([this] { onDateChanged(); });
    }
}

void DateChoice::onDateChanged() {
    DatePicker& picker = instance();
    // The picker counts months from 0, so March arrives as 2 and 5 March 2024 becomes
    // "2024-03-05".
    int month = picker.month() + 1;
    int day = picker.day();
    int year = picker.year();
    chosenOnPage() = CalendarDate{year, month, day};
    lobby_.sdate = dateText(year, month, day);
    for (DayRows* rows : {&lobby_.report.rows(), &lobby_.orders.rows()}) {
        rows->showDay(lobby_.sdate);
    }
    if (lobby_.isOrderHisClick) {
        lobby_.orders.onOrderHistoryReportFun();
    } else {
        lobby_.report.onReadReportFun();
    }
}

void DateChoice::dismiss() {
    // Asks the pointer directly, so that dismissing never builds a picker.
    if (_dateTimePicker && _dateTimePicker->showing()) {
        _dateTimePicker->dismiss();
    }
}

}  // namespace roulette
