#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display/Connection.h"
#include "platform/display/Event.h"
#include "platform/widgets/DatePicker.h"

namespace roulette {

class LobbyScreen;

// The date handling of the report pages: the picker, the date text and the choice between
// the balance report and the order history.
class DateChoice {
  public:
    explicit DateChoice(LobbyScreen& lobby);
    ~DateChoice();

    // Year, month and day joined by hyphens, month and day with two digits; month from 1.
    static std::string dateText(int year, int month, int day);

    // The calendar's idea of today; the device's date unless a test sets one.
    void setToday(DatePicker::Today today);

    void showDate(Event& event);
    void onDateChanged();
    void dismiss();
    DatePicker* picker() { return _dateTimePicker.get(); }

  private:
    DatePicker& instance();
    // The last day chosen on the page showing: the order history's or the balance report's.
    std::optional<CalendarDate>& chosenOnPage();

    LobbyScreen& lobby_;
    DatePicker::Today today_;
    std::unique_ptr<DatePicker> _dateTimePicker;
    Connection select_;
    std::optional<CalendarDate> chosenForReport_;
    std::optional<CalendarDate> chosenForOrders_;
};

}  // namespace roulette
