/*
 * Implements the display tree: ownership, lookup by name, placement, bounds, damage reports and
 * listeners. A setter that alters the picture reports the area covered before and after the
 * change; a report climbs through the parents, mapped by each placement and cut by clipping boxes,
 * into the damage taps it passes. While a walk is open on the root, destroyed nodes are parked in
 * the root's graveyard until the outermost walk ends, so handlers can destroy nodes that are still
 * being visited. Calls to beginWalk and endWalk must therefore be paired on the root.
 */
#include "platform/display/Node.h"

#include <algorithm>
#include <cmath>

namespace roulette {

Node::Node(std::string name, NodeKind kind)
    : name_(std::move(name)), kind_(kind), life_(std::make_shared<int>(0)) {
}

Node::~Node() {
    // Children go first: their destructors may still reach this node and its handlers.
    children_.clear();
}

std::string_view Node::kindName() const {
    switch (kind_) {
        case NodeKind::Clip:
            return "clip";
        case NodeKind::Picture:
            // A picture node counts as a shape only while it has a fill and no looks.
            return looks_.empty() && fill_ ? "shape" : "picture";
        case NodeKind::Text:
            return "text";
    }
    return "clip";
}

Node* Node::root() {
    Node* node = this;
    while (node->parent_ != nullptr) {
        node = node->parent_;
    }
    return node;
}

Node& Node::addChild(std::unique_ptr<Node> child) {
    return addChildAt(std::move(child), children_.size());
}

// Takes ownership of child, which must not be null. An index past the end appends.
Node& Node::addChildAt(std::unique_ptr<Node> child, std::size_t index) {
    child->parent_ = this;
    Node& ref = *child;
    children_.insert(
        children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())),
        std::move(child));
    // Reported only once the parent link is set, because the report climbs through it.
    ref.damageSubtree(false);
    return ref;
}

// Hands ownership back to the caller, or returns null and changes nothing when child is not a
// direct child.
std::unique_ptr<Node> Node::removeChild(Node& child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&child](const auto& c) { return c.get() == &child; });
    if (it == children_.end()) {
        return nullptr;
    }
    // Must come before the unlinking: without a parent the report could not reach the taps above.
    child.damageSubtree(false);
    std::unique_ptr<Node> removed = std::move(*it);
    children_.erase(it);
    removed->parent_ = nullptr;
    return removed;
}

void Node::destroyChild(Node& child) {
    // The root is found first, while this node's place in the tree is known; its walk count
    // decides whether the child dies on return or waits in the graveyard.
    Node* top = root();
    std::unique_ptr<Node> removed = removeChild(child);
    if (removed && top->walkDepth_ > 0) {
        top->graveyard_.push_back(std::move(removed));
    }
}

void Node::destroyChildren() {
    Node* top = root();
    for (const auto& child : children_) {
        child->damageSubtree(false);
    }
    // The children are moved out first, so children_ is already empty when their destructors run.
    std::vector<std::unique_ptr<Node>> removed;
    removed.swap(children_);
    for (auto& child : removed) {
        child->parent_ = nullptr;
        if (top->walkDepth_ > 0) {
            top->graveyard_.push_back(std::move(child));
        }
    }
}

void Node::endWalk() {
    if (--walkDepth_ == 0) {
        // Swapped into a local so that the graveyard is empty and the walk count zero while the
        // nodes die; anything their destructors destroy in turn is deleted at once.
        std::vector<std::unique_ptr<Node>> dead;
        dead.swap(graveyard_);
    }
}

// The index counts the children left after the removal: moving A to 2 in A, B, C gives B, C, A.
void Node::setChildIndex(Node& child, std::size_t index) {
    std::unique_ptr<Node> moved = removeChild(child);
    if (moved) {
        addChildAt(std::move(moved), index);
    }
}

// Returns childCount() when child is not a direct child.
std::size_t Node::childIndex(const Node& child) const {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&child](const auto& c) { return c.get() == &child; });
    return static_cast<std::size_t>(it - children_.begin());
}

bool Node::contains(const Node& other) const {
    for (const Node* node = &other; node != nullptr; node = node->parent_) {
        if (node == this) {
            return true;
        }
    }
    return false;
}

Node* Node::getChildByName(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) {
            return child.get();
        }
    }
    return nullptr;
}

// Takes one name per round: "a.b" looks for a, then for b under it. An empty path gives this node,
// and a child whose name contains a dot cannot be reached this way.
Node* Node::find(std::string_view path) const {
    const Node* node = this;
    while (node != nullptr && !path.empty()) {
        std::size_t dot = path.find('.');
        node = node->getChildByName(path.substr(0, dot));
        path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
    }
    return const_cast<Node*>(node);
}

Node& Node::get(std::string_view path) const {
    // An empty path is an error here, although find would answer it with this node.
    Node* node = path.empty() ? nullptr : find(path);
    if (node == nullptr) {
        throw std::out_of_range("no part '" + std::string(path) + "' under '" + this->path() + "'");
    }
    return *node;
}

std::string Node::path() const {
    std::string joined = name_;
    for (const Node* node = parent_; node != nullptr; node = node->parent_) {
        joined = node->name_ + "." + joined;
    }
    return joined;
}

// Reports the subtree's area twice because the change may move it: the first report covers the
// place it leaves, the second the place it takes. When a node is being hidden only the first gets
// through, when shown only the second. toOwnTap is false for placement, opacity and visibility,
// which this node's own tap does not show.
template <class Change>
void Node::changeSubtree(bool toOwnTap, Change change) {
    damageSubtree(toOwnTap);
    change();
    damageSubtree(toOwnTap);
}

void Node::setX(double x) {
    setPosition(x, y_);
}

void Node::setY(double y) {
    setPosition(x_, y);
}

void Node::setPosition(double x, double y) {
    if (x != x_ || y != y_) {
        changeSubtree(false, [&] {
            x_ = x;
            y_ = y;
        });
    }
}

void Node::setScaleX(double s) {
    if (s != scaleX_) {
        changeSubtree(false, [&] { scaleX_ = s; });
    }
}

void Node::setScaleY(double s) {
    if (s != scaleY_) {
        changeSubtree(false, [&] { scaleY_ = s; });
    }
}

void Node::setScale(double s) {
    if (s != scaleX_ || s != scaleY_) {
        changeSubtree(false, [&] {
            scaleX_ = s;
            scaleY_ = s;
        });
    }
}

// Brings the angle into (-180, 180]: 270 becomes -90, -180 becomes 180 and 720 becomes 0.
// Equivalent angles thus compare equal and cause no damage.
void Node::setRotation(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r > 180.0) {
        r -= 360.0;
    } else if (r <= -180.0) {
        r += 360.0;
    }
    if (r != rotation_) {
        changeSubtree(false, [&] { rotation_ = r; });
    }
}

void Node::setAlpha(double alpha) {
    // Going from 2 to 1.5 draws the same, as both clamp to 1, so the value is stored without
    // damage.
    if (std::clamp(alpha, 0.0, 1.0) == drawAlpha()) {
        alpha_ = alpha;
        return;
    }
    changeSubtree(false, [&] { alpha_ = alpha; });
}

void Node::setVisible(bool visible) {
    if (visible != visible_) {
        changeSubtree(false, [&] { visible_ = visible; });
    }
}

void Node::setClips(bool clips) {
    if (clips != clips_) {
        changeSubtree(true, [&] { clips_ = clips; });
    }
}

double Node::drawAlpha() const {
    return std::clamp(alpha_, 0.0, 1.0);
}

void Node::setSize(double width, double height) {
    if (width == width_ && height == height_) {
        return;
    }
    auto resize = [&] {
        width_ = width;
        height_ = height;
    };
    // The size of a clipping node decides how much of its children shows, so the whole subtree is
    // reported; otherwise only the node's own content changes.
    clips_ ? changeSubtree(true, resize) : changeContent(resize);
}

void Node::setLooks(std::vector<std::string> pictureNames) {
    if (pictureNames == looks_) {
        return;
    }
    changeContent([&] {
        looks_ = std::move(pictureNames);
        // Keeps the current look within the new list: look 3 becomes 2 when two pictures remain.
        // The inner max gives an empty list the valid range 1 to 1, as std::clamp needs its upper
        // bound not below the lower.
        look_ = std::clamp(look_, 1, std::max(1, static_cast<int>(looks_.size())));
    });
}

void Node::setLook(int number) {
    int look = std::clamp(number, 1, std::max(1, static_cast<int>(looks_.size())));
    if (look != look_) {
        changeContent([&] { look_ = look; });
    }
}

void Node::setImage(std::shared_ptr<Image> image) {
    if (image != image_) {
        changeContent([&] { image_ = std::move(image); });
    }
}

void Node::setFill(std::optional<std::uint32_t> rgb) {
    if (rgb != fill_) {
        changeContent([&] { fill_ = rgb; });
    }
}

// Looks count from 1, hence the minus one; the clamping in setLooks and setLook keeps the index in
// range.
const std::string* Node::lookPicture() const {
    return looks_.empty() ? nullptr : &looks_[static_cast<std::size_t>(look_ - 1)];
}

bool Node::hasContent() const {
    return !looks_.empty() || image_ || fill_ || kind_ == NodeKind::Text;
}

Affine Node::localTransform() const {
    return Affine::of(x_, y_, scaleX_, scaleY_, rotation_);
}

// Collects placements from this node upwards, stopping before the ancestor's own. With nullptr, or
// an ancestor that is not above this node, it runs through the root and includes the root's
// placement.
Affine Node::transformTo(const Node* ancestor) const {
    Affine result;
    for (const Node* node = this; node != nullptr && node != ancestor; node = node->parent_) {
        // The parent's step goes on the left because it applies after the steps below it.
        result = node->localTransform() * result;
    }
    return result;
}

Point Node::localToStage(Point p) const {
    return transformTo(nullptr).apply(p);
}

Point Node::stageToLocal(Point p) const {
    return transformTo(nullptr).inverted().apply(p);
}

Rect Node::localBounds() const {
    if (clips_) {
        return {0, 0, width_, height_};
    }
    Rect bounds = hasContent() ? Rect{0, 0, width_, height_} : Rect{};
    for (const auto& child : children_) {
        // Tests visibility only, so a fully transparent child still counts here, while drawnBounds
        // leaves it out.
        if (child->visible_) {
            bounds = bounds.united(child->localTransform().mapRect(child->localBounds()));
        }
    }
    return bounds;
}

Rect Node::stageBounds() const {
    return transformTo(nullptr).mapRect(localBounds());
}

bool Node::hitTestObject(const Node& other) const {
    return stageBounds().intersects(other.stageBounds());
}

// An axis without a size takes it from the image: width 50 and height 0 with a 200 by 100 image
// give 50 by 100. The ink recorded by noteDrawnContent is added, so the result can exceed the box.
Rect Node::contentBounds() const {
    double w = width_;
    double h = height_;
    if (image_) {
        w = w > 0 ? w : image_->width();
        h = h > 0 ? h : image_->height();
    }
    return Rect{0, 0, w, h}.united(ink_);
}

Rect Node::drawnBounds() const {
    Rect bounds = hasContent() ? contentBounds() : Rect{};
    if (clips_) {
        return bounds.united({0, 0, width_, height_});
    }
    for (const auto& child : children_) {
        if (child->shown()) {
            bounds = bounds.united(child->localTransform().mapRect(child->drawnBounds()));
        }
    }
    return bounds;
}

void Node::invalidate() const {
    if (hasContent() && heardBy(true)) {
        report(contentBounds(), true);
    }
}

// The recorded ink only grows. In a box 100 wide, a text drawn 130 wide extends the bounds and is
// reported once; drawing it again finds it already contained and returns, so drawing does not keep
// causing new damage.
void Node::noteDrawnContent(const Rect& drawn) const {
    if (drawn.empty() || contentBounds().containsRect(drawn)) {
        return;
    }
    ink_ = ink_.united(drawn);
    invalidate();
}

void Node::damageSubtree(bool toOwnTap) const {
    // Asked first because drawnBounds walks the whole subtree, which is wasted work when no tap
    // listens.
    if (heardBy(toOwnTap)) {
        report(drawnBounds(), toOwnTap);
    }
}

// Whether a change here reaches any tap: none above a hidden node hears of it.
bool Node::heardBy(bool toOwnTap) const {
    if (toOwnTap && damageTap_ != nullptr) {
        return true;
    }
    for (const Node* node = this; node->shown() && node->parent_ != nullptr; node = node->parent_) {
        if (node->parent_->damageTap_ != nullptr) {
            return true;
        }
    }
    return false;
}

// Carries rect up one parent at a time, so each tap gets it in its own node's coordinates: for a
// node at x 10 with scale 2, (0, 0, 5, 5) reaches the parent as (10, 0, 10, 10). The climb ends at
// a node that is not shown or when clipping leaves nothing.
void Node::report(Rect rect, bool toOwnTap) const {
    if (rect.empty()) {
        return;
    }
    if (toOwnTap && damageTap_ != nullptr) {
        damageTap_->add(rect);
    }
    for (const Node* node = this; node->shown() && node->parent_ != nullptr;) {
        rect = node->localTransform().mapRect(rect);
        node = node->parent_;
        if (node->clips_) {
            rect = rect.intersected({0, 0, node->width_, node->height_});
            if (rect.empty()) {
                return;
            }
        }
        if (node->damageTap_ != nullptr) {
            node->damageTap_->add(rect);
        }
    }
}

// Creates the list on first use. The lists live on the heap, so a returned reference stays valid
// when listeners_ grows.
ListenerList<Event&>& Node::listeners(EventKind kind) {
    for (auto& [k, list] : listeners_) {
        if (k == kind) {
            return *list;
        }
    }
    listeners_.emplace_back(kind, std::make_unique<ListenerList<Event&>>());
    return *listeners_.back().second;
}

ListenerId Node::addListener(EventKind kind, Handler handler, std::string key) {
    return listeners(kind).add(std::move(handler), std::move(key));
}

Connection Node::connect(EventKind kind, Handler handler) {
    return listeners(kind).connect(std::move(handler));
}

ListenerId Node::onPress(Handler handler, std::string key) {
    return addListener(EventKind::PointerDown, std::move(handler), std::move(key));
}

ListenerId Node::onRelease(Handler handler, std::string key) {
    return addListener(EventKind::PointerUp, std::move(handler), std::move(key));
}

ListenerId Node::onClick(Handler handler, std::string key) {
    return addListener(EventKind::Click, std::move(handler), std::move(key));
}

bool Node::removeListener(ListenerId id) {
    for (auto& entry : listeners_) {
        if (entry.second->remove(id)) {
            return true;
        }
    }
    return false;
}

bool Node::removeListener(EventKind kind, const std::string& key) {
    return listeners(kind).remove(key);
}

// Searches listeners_ directly, since listeners() would create a missing list and cannot be called
// from a const method.
bool Node::hasListener(EventKind kind, const std::string& key) const {
    for (const auto& [k, list] : listeners_) {
        if (k == kind) {
            return list->has(key);
        }
    }
    return false;
}

std::size_t Node::listenerCount(EventKind kind) const {
    for (const auto& [k, list] : listeners_) {
        if (k == kind) {
            return list->size();
        }
    }
    return 0;
}

// Empties the lists but keeps them; a handler still waiting its turn in a running call is marked
// removed and skipped.
void Node::removeAllListeners() {
    for (auto& entry : listeners_) {
        entry.second->clear();
    }
}

void Node::notify(Event& event) {
    if (!enabled_) {
        return;
    }
    for (auto& [k, list] : listeners_) {
        if (k == event.kind && !list->empty()) {
            event.currentTarget = this;
            // Worked out afresh for each node, as the same event can be passed from node to node
            // while it bubbles.
            Point local = stageToLocal({event.stageX, event.stageY});
            event.localX = local.x;
            event.localY = local.y;
            list->call(event);
            // Leaving at once matters: a handler may have added a listener of a new kind, and
            // growing listeners_ would invalidate the loop's iterators.
            return;
        }
    }
}

}  // namespace roulette
