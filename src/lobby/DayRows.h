#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "lobby/InfoPanel.h"
#include "net/RequestSite.h"

namespace roulette {

class LayoutLoader;
class Node;
class RouletteApp;
class ScrollArea;

// The list of the day picked on a page of the panel (balance report, order history): the
// day's request and the page's wait, the reply read entry by entry, and the entries as rows
// numbered in reply order. A later pick replaces the list, so the reply to an earlier one is
// not shown under it.
class DayRows {
  public:
    // Shows one entry in a row made for it, numbered index + 1.
    using RowFill = std::function<void(Node& row, std::size_t index)>;
    // None for an entry that cannot be shown.
    using EntryReader = std::function<std::optional<RowFill>(const nlohmann::json& entry)>;
    using RowMaker = std::function<std::unique_ptr<Node>(const LayoutLoader& layouts)>;

    struct Kind {
        int page;
        RequestSite site;
        PageWaitParts wait;
        const char* calendar;
        const char* rows;
        double rowHeight;
        EntryReader read;
        RowMaker makeRow;
    };

    // The reader of a strip class that has read(entry) and fill(row, index).
    template <class Strip>
    static std::optional<RowFill> readAs(const nlohmann::json& entry) {
        std::optional<Strip> strip = Strip::read(entry);
        if (!strip) {
            return std::nullopt;
        }
        return
            [strip = std::move(*strip)](Node& row, std::size_t index) { strip.fill(row, index); };
    }

    DayRows(RouletteApp& app, Kind kind) : app_(app), kind_(std::move(kind)) {}

    // Turns the panel to the page: no rows, message line empty, indicator hidden, the close
    // control and the calendar in use.
    void open();
    // Asks for the entries of the chosen day, while the page shows.
    void request();
    void completed_fn(const std::string& body, std::uint64_t request);
    void IOErrorEvent_fn(std::uint64_t request);

    std::size_t rowCount() const { return fills_.size(); }

  private:
    void show(std::vector<RowFill> fills);
    void giveBack();
    ScrollArea& area();

    RouletteApp& app_;
    Kind kind_;
    std::vector<RowFill> fills_;
    std::uint64_t latestRequest_ = 0;
};

}  // namespace roulette
