#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/display/ListenerList.h"
#include "platform/display/NodeRef.h"
#include "platform/display/Stage.h"
#include "platform/widgets/CalendarDate.h"

namespace roulette {

class Node;

// The date dialog: a modal month calendar over the whole stage, previous and next month,
// today and the chosen day marked, no day after today offered (nor a month after today's).
// Tapping a day picks it, closes the dialog and raises the select handlers;
// tapping outside the panel or "Cancel" closes it and raises nothing. The readings give the
// last date picked: day 1 to 31, month from 0 (January 0), four-digit year.
// Parts, for scripts: "datepicker_mc" on the stage root, holding "title_txt", "prev_btn",
// "next_btn", "cancel_btn" and "day_1" ... "day_31" inside "panel_mc".
class DatePicker {
  public:
    using Today = std::function<CalendarDate()>;

    DatePicker(Stage& stage, Today today);
    ~DatePicker();
    DatePicker(const DatePicker&) = delete;
    DatePicker& operator=(const DatePicker&) = delete;

    // Opens on the month of the chosen day, marked (by default the last day picked), or today's.
    void show();
    void show(std::optional<CalendarDate> chosen);
    void dismiss();
    bool showing() const { return static_cast<bool>(dialog_); }
    Node* dialog() const { return dialog_.get(); }

    ListenerId onSelect(std::function<void()> handler, std::string key = {});
    [[nodiscard]] Connection connectSelect(std::function<void()> handler) {
        return selectListeners_.connect(std::move(handler));
    }
    bool removeSelectListener(ListenerId id) { return selectListeners_.remove(id); }

    int day() const { return picked_.day; }
    int month() const { return picked_.month - 1; }
    int year() const { return picked_.year; }

    // The month on show, 1 to 12.
    int shownYear() const { return shownYear_; }
    int shownMonth() const { return shownMonth_; }

  private:
    void build();
    void showMonth(int year, int month);
    void fillMonth();
    void pick(int day);

    Stage& stage_;
    Today today_;
    NodeRef dialog_;
    CalendarDate picked_;
    bool everPicked_ = false;
    std::optional<CalendarDate> chosen_;
    int shownYear_ = 1970;
    int shownMonth_ = 1;
    ListenerList<> selectListeners_;
};

}  // namespace roulette
