#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "lobby/EntryTable.h"
#include "lobby/InfoPanel.h"
#include "net/RequestSite.h"
#include "platform/display/Connection.h"

namespace roulette {

class LayoutLoader;
class Node;
class LobbyScreen;
class ScrollArea;
class TextField;

// The list of the day picked on a page of the panel (balance report, order history): the
// day's request and the page's wait, the reply read straight into a table of the entries'
// texts, and the entries as rows numbered in reply order. A later pick replaces the list, so
// the reply to an earlier one is not shown under it.
class DayRows {
  public:
    static constexpr const char* kEmptyDayText = "Nothing happened on this day.";

    // Shows one entry (its texts in key order) in a row made for it, numbered index + 1.
    using RowFill = void (*)(Node& row, std::size_t index, std::span<const std::string> texts);
    using RowMaker = std::unique_ptr<Node> (*)(const LayoutLoader& layouts);

    // The names of the page's parts.
    struct PartNames {
        const char* message;
        const char* indicator;
        const char* close;
        const char* calendar;
        const char* rows;
        const char* date;
    };

    struct Kind {
        int page;
        RequestSite site;
        PartNames names;
        double rowHeight;
        std::span<const char* const> keys;  // of an entry in the reply
        RowFill fill;
        RowMaker makeRow;
    };

    // The parts of the page, bound each time it is built.
    struct Parts {
        Parts(Node& page, const PartNames& names);
        TextField& message;
        Node& indicator;
        Node& close;
        Node& calendar;
        ScrollArea& rows;
        TextField& date;
    };

    DayRows(LobbyScreen& lobby, Kind kind) : lobby_(lobby), kind_(std::move(kind)) {}

    // Turns the panel to the page: no rows, message line empty, indicator hidden, the close
    // control and the calendar in use.
    void open();
    // Asks for the entries of the chosen day, while the page shows.
    void request();
    void completed_fn(const std::string& body, std::uint64_t request);
    void IOErrorEvent_fn(std::uint64_t request);
    // The chosen day on the page's date line, while the page shows.
    void showDay(const std::string& day);

    std::size_t rowCount() const { return entries_.rowCount(); }

  private:
    void show(EntryTable entries);
    void giveBack();
    PageWaitParts waitParts() const { return {parts_->message, parts_->indicator, parts_->close}; }

    LobbyScreen& lobby_;
    std::optional<Parts> parts_;
    Connection calendar_;
    Kind kind_;
    EntryTable entries_;
    std::uint64_t latestRequest_ = 0;
};

}  // namespace roulette
