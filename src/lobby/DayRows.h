#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

    struct Kind {
        int page;
        RequestSite site;
        PageWaitParts wait;
        const char* calendar;
        const char* rows;
        double rowHeight;
        std::span<const char* const> keys;  // of an entry in the reply
        RowFill fill;
        RowMaker makeRow;
    };

    DayRows(LobbyScreen& lobby, Kind kind) : lobby_(lobby), kind_(std::move(kind)) {}

    // Turns the panel to the page: no rows, message line empty, indicator hidden, the close
    // control and the calendar in use.
    void open();
    // Asks for the entries of the chosen day, while the page shows.
    void request();
    void completed_fn(const std::string& body, std::uint64_t request);
    void IOErrorEvent_fn(std::uint64_t request);

    std::size_t rowCount() const { return entries_.rowCount(); }

  private:
    void show(EntryTable entries);
    void giveBack();
    ScrollArea& area();

    LobbyScreen& lobby_;
    Connection calendar_;
    Kind kind_;
    EntryTable entries_;
    std::uint64_t latestRequest_ = 0;
};

}  // namespace roulette
