/*
 * Swaps grey placeholders for typed text as fields gain and lose the focus. A field gets one entry
 * in watched_, made by entryFor on first use and kept afterwards, which holds its connections.
 * Focus-in acts on the event's own field, while focus-out ignores the event and looks through
 * watchedFieldsShowing for the first empty one.
 */
#include "visit/FieldWatch.h"

#include <algorithm>
#include <cassert>

#include "platform/display/TextField.h"
#include "platform/text/Utf8.h"
#include "visit/PlaceholderTable.h"

namespace roulette {

namespace {

// A node shows only if it and all its ancestors are visible, so fields on a hidden page are left
// out.
bool showsOnStage(const Node& node) {
    for (const Node* n = &node; n != nullptr; n = n->parent()) {
        if (!n->visible()) {
            return false;
        }
    }
    return true;
}

}  // namespace

FieldWatch::Watched& FieldWatch::entryFor(TextField& field) {
    for (Watched& entry : watched_) {
        if (entry.field == &field) {
            return entry;
        }
    }
    // push_back may move the entries, so a returned reference is good only until the next new
    // field is added.
    watched_.push_back({field.ref(), false, {}, {}, {}});
    return watched_.back();
}

void FieldWatch::watch(TextField& field) {
    assert(placeholderFor(field.name()) != nullptr && "not a watched field");
    Watched& entry = entryFor(field);
    entry.watched = true;
    if (!entry.focusIn.connected()) {
        entry.focusIn = field.connect(EventKind::FocusIn, [this](Event& e) { onFocusINFun(e); });
    }
    if (!entry.focusOut.connected()) {
        entry.focusOut = field.connect(EventKind::FocusOut, [this](Event& e) { onFocusOUTFun(e); });
    }
}

void FieldWatch::unwatch(TextField& field) {
    Watched& entry = entryFor(field);
    // The watched flag stays set, so a detached field still takes part when another one loses the
    // focus.
    entry.focusIn.disconnect();
    entry.focusOut.disconnect();
}

void FieldWatch::onFocusINFun(Event& event) {
    auto* field = dynamic_cast<TextField*>(event.currentTarget);
    if (field == nullptr) {
        return;
    }
    if (isPlaceholderText(field->text())) {
        field->setText("");
        field->setColor(kTypedColor);
    }
    // Masking starts on focus even if the field already holds typed text; focus-out lifts it only
    // together with showing the placeholder.
    const PlaceholderRow* row = placeholderFor(field->name());
    if (row != nullptr && row->password) {
        field->setPassword(true);
    }
}

void FieldWatch::onFocusOUTFun(Event&) {
    for (TextField* field : watchedFieldsShowing()) {
        if (!field->text().empty()) {
            continue;
        }
        const PlaceholderRow* row = placeholderFor(field->name());
        field->setText(std::string(row->placeholder));
        field->setColor(kPlaceholderColor);
        if (row->password) {
            field->setPassword(false);
        }
        // One placeholder per loss of focus: of two empty fields, only the one earlier in the
        // table is filled.
        return;
    }
}

std::vector<TextField*> FieldWatch::watchedFieldsShowing() {
    std::vector<TextField*> fields;
    for (const Watched& entry : watched_) {
        auto* field = dynamic_cast<TextField*>(entry.field.get());
        if (entry.watched && field != nullptr && showsOnStage(*field)) {
            fields.push_back(field);
        }
    }
    std::stable_sort(fields.begin(), fields.end(), [](TextField* a, TextField* b) {
        return placeholderRank(a->name()) < placeholderRank(b->name());
    });
    return fields;
}

void FieldWatch::toUpperCase(Event& event) {
    auto* field = dynamic_cast<TextField*>(event.currentTarget);
    if (field != nullptr) {
        field->setText(Utf8::upper(field->text()));
    }
}

void FieldWatch::attachUpperCase(TextField& field) {
    Watched& entry = entryFor(field);
    if (!entry.upperCase.connected()) {
        entry.upperCase = field.connect(EventKind::Change, [this](Event& e) { toUpperCase(e); });
    }
}

}  // namespace roulette
