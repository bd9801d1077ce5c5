/*
 * Turns window input into events on a tree of display nodes and keeps the text focus. Pointer
 * input is hit-tested from the root down, then delivered from the node found up through its
 * parents, each held by a weak reference because handlers may destroy nodes. Key and text input go
 * to the focused field. Handler runs are mostly bracketed by beginWalk and endWalk on the root,
 * which hold back node deletion until they finish.
 */
#include "platform/display/Stage.h"

#include <vector>

#include "platform/display/TextField.h"
#include "platform/display/TextInputHost.h"

namespace roulette {

namespace {

// A hit with a null target means a picture was struck and no clip above it has been reached yet.
struct Hit {
    bool hit = false;
    Node* target = nullptr;
};

// Top-most child first, in each node's own coordinates. A picture is hit but never the
// target: the nearest clip above it takes the press.
Hit hitNode(Node& node, Point inParent) {
    if (!node.visible() || !node.takesPointer()) {
        return {};
    }
    Affine toLocal = node.localTransform().inverted();
    // With all four linear terms zero every point would map to one spot, so the node and its
    // children cannot be hit.
    if (toLocal.a == 0 && toLocal.b == 0 && toLocal.c == 0 && toLocal.d == 0) {
        return {};
    }
    Point local = toLocal.apply(inParent);
    Node* self = node.kind() == NodeKind::Picture ? nullptr : &node;
    bool inBox = Rect{0, 0, node.width(), node.height()}.contains(local.x, local.y);
    // Checked before the children, so a child reaching outside a clipping node's box takes no
    // press there.
    if (node.clips() && !inBox) {
        return {};
    }
    const auto& children = node.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Hit hit = hitNode(**it, local);
        if (hit.hit) {
            // For a picture inside a picture inside a clip, both pictures pass up a null target
            // and the clip puts itself in.
            return hit.target != nullptr ? hit : Hit{true, self};
        }
    }
    if ((node.hasContent() || node.clips()) && inBox) {
        return {true, self};
    }
    return {};
}

// Fields come out parent first, then children in drawing order, which is the Tab order. A hidden
// node drops its whole subtree, while a disabled one drops only itself.
void collectInputFields(Node& node, std::vector<TextField*>& fields) {
    if (!node.visible()) {
        return;
    }
    if (auto* field = dynamic_cast<TextField*>(&node);
        field && field->input() && field->enabled()) {
        fields.push_back(field);
    }
    for (const auto& child : node.children()) {
        collectInputFields(*child, fields);
    }
}

}  // namespace

// The window starts at the layout size, so both scales are 1 until setWindowSize is called.
Stage::Stage(double width, double height)
    : width_(width),
      height_(height),
      windowWidth_(static_cast<int>(width)),
      windowHeight_(static_cast<int>(height)),
      root_(std::make_unique<Node>("root")) {
    root_->setDamageTap(&damage_);
    damage_.addAll();
}

// The tree goes while the handler lists are still there for its parts to leave.
Stage::~Stage() {
    root_->destroyChildren();
}

void Stage::setWindowSize(int pixelWidth, int pixelHeight) {
    // At least 1 pixel, since windowToStage divides by the scale this gives.
    windowWidth_ = pixelWidth > 0 ? pixelWidth : 1;
    windowHeight_ = pixelHeight > 0 ? pixelHeight : 1;
    damage_.addAll();
}

Point Stage::windowToStage(double pixelX, double pixelY) const {
    // In a window 2048 pixels wide over a 1024 layout, scaleX is 2 and pixel 500 becomes stage x
    // 250.
    return {pixelX / scaleX(), pixelY / scaleY()};
}

Node* Stage::hitTarget(double x, double y) {
    Hit hit = hitNode(*root_, {x, y});
    return hit.target != nullptr ? hit.target : root_.get();
}

void Stage::deliver(EventKind kind, Node* target, Point stagePoint, double wheelSteps) {
    // The route is fixed before any handler runs, so moving a node meanwhile does not change who
    // hears the event; nodes that are gone are skipped.
    std::vector<NodeRef> path;
    for (Node* node = target; node != nullptr; node = node->parent()) {
        path.push_back(node->ref());
    }
    Event event;
    event.kind = kind;
    event.target = target;
    event.stageX = stagePoint.x;
    event.stageY = stagePoint.y;
    event.wheelSteps = wheelSteps;
    root_->beginWalk();
    for (const NodeRef& ref : path) {
        Node* node = ref.get();
        if (node == nullptr) {
            continue;
        }
        node->notify(event);
        if (event.propagationStopped) {
            break;
        }
    }
    root_->endWalk();
}

void Stage::pointerDown(double x, double y) {
    pointer_ = {x, y};
    pointerDown_ = true;
    Node* target = hitTarget(x, y);
    // Stored before delivery, so a PointerDown handler can already call cancelClick.
    pressTarget_ = target->ref();
    NodeRef targetRef = target->ref();
    deliver(EventKind::PointerDown, target, pointer_);
    // Looked up again because a handler may have destroyed the target; a null here clears the
    // focus.
    auto* field = dynamic_cast<TextField*>(targetRef.get());
    setFocus(field != nullptr && field->input() && field->enabled() ? field : nullptr);
}

void Stage::pointerMove(double x, double y) {
    pointer_ = {x, y};
    deliver(EventKind::PointerMove, hitTarget(x, y), pointer_);
}

void Stage::pointerUp(double x, double y) {
    pointer_ = {x, y};
    pointerDown_ = false;
    Node* target = hitTarget(x, y);
    NodeRef targetRef = target->ref();
    // Settled before PointerUp handlers run, so what they move or hide does not alter the result.
    // A destroyed or cancelled press target reads null and never matches.
    bool sameAsPress = pressTarget_.get() == target;
    pressTarget_ = {};
    deliver(EventKind::PointerUp, target, pointer_);
    if (sameAsPress && targetRef) {
        deliver(EventKind::Click, targetRef.get(), pointer_);
    }
}

void Stage::wheel(double x, double y, double steps) {
    deliver(EventKind::Wheel, hitTarget(x, y), {x, y}, steps);
}

void Stage::cancelClick() {
    pressTarget_ = {};
}

void Stage::keyDown(Key key) {
    TextField* field = focus();
    if (key == Key::Tab) {
        std::vector<TextField*> fields;
        collectInputFields(*root_, fields);
        if (!fields.empty()) {
            // With fields A, B, C, Tab goes from A to B and from C back to A; with no listed field
            // focused it picks A.
            auto it = std::find(fields.begin(), fields.end(), field);
            setFocus(it == fields.end() || it + 1 == fields.end() ? fields.front() : *(it + 1));
        }
    } else if (field != nullptr) {
        root_->beginWalk();
        field->pressKey(key);
        root_->endWalk();
    }
    root_->beginWalk();
    keyListeners_.call(key);
    root_->endWalk();
}

void Stage::textInput(const std::string& utf8) {
    if (TextField* field = focus()) {
        root_->beginWalk();
        field->typeText(utf8);
        root_->endWalk();
    }
}

ListenerId Stage::addKeyListener(std::function<void(Key)> handler, std::string key) {
    return keyListeners_.add(std::move(handler), std::move(key));
}

bool Stage::screenKeyboardUp() const {
    if (textInputHost_ == nullptr || !textInputHost_->showsScreenKeyboard()) {
        return false;
    }
    // A host that does not report its keyboard is taken to have it up.
    return !textInputHost_->reportsScreenKeyboard() || screenKeyboardShown_;
}

void Stage::setScreenKeyboardShown(bool shown) {
    if (shown == screenKeyboardShown_) {
        return;
    }
    // Kept even when no field is focused, because setFocus consults it later.
    screenKeyboardShown_ = shown;
    TextField* field = focus();
    if (field == nullptr || !field->input()) {
        return;
    }
    Event event;
    event.kind = shown ? EventKind::SoftKeyboardActivate : EventKind::SoftKeyboardDeactivate;
    event.target = field;
    field->notify(event);
}

TextField* Stage::focus() const {
    // The cast holds because only setFocus fills focus_, always from a TextField.
    return static_cast<TextField*>(focus_.get());
}

void Stage::setFocus(TextField* field) {
    TextField* old = focus();
    if (old == field) {
        return;
    }
    // Changed before any event is raised, so handlers asking for focus() already see the new
    // field.
    focus_ = field != nullptr ? field->ref() : NodeRef{};
    auto raise = [](TextField& target, EventKind kind) {
        Event event;
        event.kind = kind;
        event.target = &target;
        target.notify(event);
    };
    root_->beginWalk();
    if (old != nullptr) {
        NodeRef oldRef = old->ref();
        old->setFocused(false);
        if (old->input() && screenKeyboardUp()) {
            raise(*old, EventKind::SoftKeyboardDeactivate);
        }
        // The keyboard handler just run may have destroyed the old field.
        if (Node* stillThere = oldRef.get()) {
            raise(static_cast<TextField&>(*stillThere), EventKind::FocusOut);
        }
    }
    bool typing = field != nullptr && field->input();
    if (textInputHost_ != nullptr) {
        typing ? textInputHost_->startTextInput() : textInputHost_->stopTextInput();
    }
    // Fails when a FocusOut handler moved the focus elsewhere or the field is gone, so no FocusIn
    // reaches a field that lost its turn.
    if (field != nullptr && focus() == field) {
        NodeRef newRef = field->ref();
        field->setFocused(true);
        raise(*field, EventKind::FocusIn);
        if (typing && newRef && screenKeyboardUp()) {
            raise(*field, EventKind::SoftKeyboardActivate);
        }
    }
    root_->endWalk();
}

ListenerId Stage::addEnterFrameListener(std::function<void()> handler, std::string key) {
    return enterFrame_.add(std::move(handler), std::move(key));
}

void Stage::dispatchEnterFrame() {
    root_->beginWalk();
    // The list calls a snapshot, so a handler added during this frame first runs in the next.
    enterFrame_.call();
    root_->endWalk();
}

}  // namespace roulette
