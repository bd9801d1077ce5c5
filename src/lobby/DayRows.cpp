/*
 * Loads and shows the entries of one day on a panel page. open binds the parts of the page and
 * hooks up the calendar; a pick leads to request, which numbers the request, clears the rows and
 * puts the page into its wait. The reply or error with the latest number then fills the rows or
 * the message line and ends the wait through giveBack. open must come before request, since the
 * handlers use the bound parts.
 */
#include "lobby/DayRows.h"

#include "lobby/LobbyScreen.h"
#include "net/EndpointCatalogue.h"
#include "net/ServerReply.h"
#include "platform/display/TextField.h"
#include "platform/widgets/ScrollArea.h"

namespace roulette {

DayRows::Parts::Parts(Node& page, const PartNames& names)
    : message(page.getAs<TextField>(names.message)),
      indicator(page.get(names.indicator)),
      close(page.get(names.close)),
      calendar(page.get(names.calendar)),
      rows(page.getAs<ScrollArea>(names.rows)),
      date(page.getAs<TextField>(names.date)) {
}

void DayRows::open() {
    InfoPanel& panel = lobby_.panel;
    parts_.emplace(panel.turnTo(kind_.page), kind_.names);
    entries_ = {};
    parts_->message.setText("");
    parts_->indicator.setVisible(false);
    panel.attachClose(parts_->close);
    calendar_ =
        parts_->calendar.connect(EventKind::Click, [this](Event& e) { lobby_.dates.showDate(e); });
}

void DayRows::showDay(const std::string& day) {
    if (lobby_.panel.page() == kind_.page && parts_) {
        parts_->date.setText(day);
    }
}

void DayRows::request() {
    InfoPanel& panel = lobby_.panel;
    if (panel.page() != kind_.page) {
        return;
    }
    // With requests 1 and 2 both out, only the reply carrying 2 equals latestRequest_; reply 1 is
    // dropped without ending the wait that belongs to 2.
    std::uint64_t sent = ++latestRequest_;
    panel.send(
        kind_.site, {{"userid", lobby_.playerid()}, {"rdate", lobby_.sdate}},
        [this, sent](const std::string& body) { completed_fn(body, sent); },
        [this, sent] { IOErrorEvent_fn(sent); });
    // The former day's rows go at once, so they do not stand under the new date during the wait.
    show({});
    panel.holdForReply(waitParts());
}

void DayRows::completed_fn(const std::string& body, std::uint64_t request) {
    if (request != latestRequest_) {
        return;
    }
    EntryTable entries = EntryTable::read(body, kind_.keys);
    if (entries.shape() == EntryTable::Shape::Object) {
        // An envelope: a refusal shows its message; any other object is no list.
        ServerReply reply = ServerReply::forSite(kind_.site, body);
        if (reply.refused()) {
            parts_->message.setText(reply.msg());
            giveBack();
            return;
        }
    }
    // Catches both unreadable replies and objects that were not a refusal.
    if (entries.shape() != EntryTable::Shape::Rows) {
        parts_->message.setText(std::string(endpointFor(kind_.site).onUnreadableReply.text));
        giveBack();
        return;
    }
    // show moves the table into entries_, so the count is taken from there afterwards.
    show(std::move(entries));
    parts_->message.setText(entries_.rowCount() == 0 ? kEmptyDayText : "");
    giveBack();
}

void DayRows::IOErrorEvent_fn(std::uint64_t request) {
    if (request != latestRequest_) {
        return;
    }
    parts_->message.setText(std::string(endpointFor(kind_.site).onTransportOrSecurityFailure.text));
    giveBack();
}

void DayRows::show(EntryTable entries) {
    entries_ = std::move(entries);
    const LayoutLoader& layouts = lobby_.services().layouts;
    parts_->rows.setRows(
        entries_.rowCount(), kind_.rowHeight, [this, &layouts] { return kind_.makeRow(layouts); },
        [this](Node& row, std::size_t index) {
            // The callback reads entries_ as it is when a row is filled, so the index is checked
            // against the present table.
            if (index < entries_.rowCount()) {
                kind_.fill(row, index, entries_.row(index));
            }
        });
}

void DayRows::giveBack() {
    lobby_.panel.giveBack(waitParts());
}

}  // namespace roulette
