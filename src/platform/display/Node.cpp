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

Node& Node::addChildAt(std::unique_ptr<Node> child, std::size_t index) {
    child->parent_ = this;
    Node& ref = *child;
    children_.insert(
        children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())),
        std::move(child));
    return ref;
}

std::unique_ptr<Node> Node::removeChild(Node& child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&child](const auto& c) { return c.get() == &child; });
    if (it == children_.end()) {
        return nullptr;
    }
    std::unique_ptr<Node> removed = std::move(*it);
    children_.erase(it);
    removed->parent_ = nullptr;
    return removed;
}

void Node::destroyChild(Node& child) {
    Node* top = root();
    std::unique_ptr<Node> removed = removeChild(child);
    if (removed && top->walkDepth_ > 0) {
        top->graveyard_.push_back(std::move(removed));
    }
}

void Node::destroyChildren() {
    Node* top = root();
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
        std::vector<std::unique_ptr<Node>> dead;
        dead.swap(graveyard_);
    }
}

void Node::setChildIndex(Node& child, std::size_t index) {
    std::unique_ptr<Node> moved = removeChild(child);
    if (moved) {
        addChildAt(std::move(moved), index);
    }
}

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

void Node::setPosition(double x, double y) {
    x_ = x;
    y_ = y;
}

void Node::setScale(double s) {
    scaleX_ = s;
    scaleY_ = s;
}

void Node::setRotation(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r > 180.0) {
        r -= 360.0;
    } else if (r <= -180.0) {
        r += 360.0;
    }
    rotation_ = r;
}

double Node::drawAlpha() const {
    return std::clamp(alpha_, 0.0, 1.0);
}

void Node::setSize(double width, double height) {
    width_ = width;
    height_ = height;
}

void Node::setLooks(std::vector<std::string> pictureNames) {
    looks_ = std::move(pictureNames);
    setLook(look_);
}

void Node::setLook(int number) {
    look_ = std::clamp(number, 1, std::max(1, static_cast<int>(looks_.size())));
}

const std::string* Node::lookPicture() const {
    return looks_.empty() ? nullptr : &looks_[static_cast<std::size_t>(look_ - 1)];
}

bool Node::hasContent() const {
    return !looks_.empty() || image_ || fill_ || kind_ == NodeKind::Text;
}

Affine Node::localTransform() const {
    return Affine::of(x_, y_, scaleX_, scaleY_, rotation_);
}

Affine Node::transformTo(const Node* ancestor) const {
    Affine result;
    for (const Node* node = this; node != nullptr && node != ancestor; node = node->parent_) {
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
            Point local = stageToLocal({event.stageX, event.stageY});
            event.localX = local.x;
            event.localY = local.y;
            list->call(event);
            return;
        }
    }
}

}  // namespace roulette
