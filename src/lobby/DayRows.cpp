#include "lobby/DayRows.h"

#include "lobby/LobbyScreen.h"
#include "net/EndpointCatalogue.h"
#include "net/ServerReply.h"
#include "platform/widgets/ScrollArea.h"

namespace roulette {

void DayRows::open() {
    InfoPanel& panel = lobby_.panel;
    panel.turnTo(kind_.page);
    entries_ = {};
    panel.setText(kind_.wait.message, "");
    panel.part(kind_.wait.indicator).setVisible(false);
    panel.attachClose(kind_.wait.close);
    calendar_ = panel.part(kind_.calendar).connect(EventKind::Click, [this](Event& e) {
        lobby_.dates.showDate(e);
    });
}

ScrollArea& DayRows::area() {
    return dynamic_cast<ScrollArea&>(lobby_.panel.part(kind_.rows));
}

void DayRows::request() {
    InfoPanel& panel = lobby_.panel;
    if (panel.page() != kind_.page) {
        return;
    }
    std::uint64_t sent = ++latestRequest_;
    panel.send(
        kind_.site, {{"userid", lobby_.playerid()}, {"rdate", lobby_.sdate}},
        [this, sent](const std::string& body) { completed_fn(body, sent); },
        [this, sent] { IOErrorEvent_fn(sent); });
    show({});
    panel.holdForReply(kind_.wait);
}

void DayRows::completed_fn(const std::string& body, std::uint64_t request) {
    if (request != latestRequest_) {
        return;
    }
    InfoPanel& panel = lobby_.panel;
    EntryTable entries = EntryTable::read(body, kind_.keys);
    if (entries.shape() == EntryTable::Shape::Object) {
        // An envelope: a refusal shows its message; any other object is no list.
        ServerReply reply = ServerReply::forSite(kind_.site, body);
        if (reply.refused()) {
            panel.setText(kind_.wait.message, reply.msg());
            giveBack();
            return;
        }
    }
    if (entries.shape() != EntryTable::Shape::Rows) {
        panel.setText(kind_.wait.message,
                      std::string(endpointFor(kind_.site).onUnreadableReply.text));
        giveBack();
        return;
    }
    show(std::move(entries));
    panel.setText(kind_.wait.message, entries_.rowCount() == 0 ? kEmptyDayText : "");
    giveBack();
}

void DayRows::IOErrorEvent_fn(std::uint64_t request) {
    if (request != latestRequest_) {
        return;
    }
    lobby_.panel.setText(kind_.wait.message,
                         std::string(endpointFor(kind_.site).onTransportOrSecurityFailure.text));
    giveBack();
}

void DayRows::show(EntryTable entries) {
    entries_ = std::move(entries);
    const LayoutLoader& layouts = lobby_.services().layouts;
    area().setRows(
        entries_.rowCount(), kind_.rowHeight, [this, &layouts] { return kind_.makeRow(layouts); },
        [this](Node& row, std::size_t index) {
            if (index < entries_.rowCount()) {
                kind_.fill(row, index, entries_.row(index));
            }
        });
}

void DayRows::giveBack() {
    lobby_.panel.giveBack(kind_.wait);
}

}  // namespace roulette
