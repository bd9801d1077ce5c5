#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Affine.h"
#include "platform/display/DamageRegion.h"
#include "platform/display/Event.h"
#include "platform/display/Image.h"
#include "platform/display/ListenerList.h"
#include "platform/display/NodeRef.h"
#include "platform/display/Rect.h"

namespace roulette {

// Clip: a container that can be pressed (a button, a screen, a panel).
// Picture: artwork; a press on it goes to the clip that holds it.
// Text: a TextField.
enum class NodeKind { Clip, Picture, Text };

// One part of the display tree. A node owns its children; children draw in order, the last
// on top. A node's own content is the box (0, 0, width, height) in its coordinates, showing
// its current look (a picture file under assets/art), an Image, or a fill colour.
class Node {
  public:
    using Handler = std::function<void(Event&)>;

    explicit Node(std::string name = {}, NodeKind kind = NodeKind::Clip);
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    NodeKind kind() const { return kind_; }
    std::string_view kindName() const;

    // Tree.
    Node* parent() const { return parent_; }
    Node* root();
    Node& addChild(std::unique_ptr<Node> child);
    Node& addChildAt(std::unique_ptr<Node> child, std::size_t index);
    template <class T>
    T& add(std::unique_ptr<T> child) {
        T& ref = *child;
        addChild(std::move(child));
        return ref;
    }
    std::unique_ptr<Node> removeChild(Node& child);
    // Removes and deletes; while an event is being delivered the deletion waits until it ends.
    void destroyChild(Node& child);
    void destroyChildren();
    void setChildIndex(Node& child, std::size_t index);
    std::size_t childIndex(const Node& child) const;
    std::size_t childCount() const { return children_.size(); }
    Node& childAt(std::size_t index) const { return *children_.at(index); }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    bool contains(const Node& other) const;  // other is this node or below it

    // Lookup by instance name. A path is names joined by dots: "login_mc.uname_txt".
    Node* getChildByName(std::string_view name) const;
    Node* find(std::string_view path) const;
    Node& get(std::string_view path) const;  // throws std::out_of_range naming the path
    template <class T>
    T* findAs(std::string_view path) const {
        return dynamic_cast<T*>(find(path));
    }
    template <class T>
    T& getAs(std::string_view path) const;
    std::string path() const;  // names from the root, for messages

    // Placement.
    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double x);
    void setY(double y);
    void setPosition(double x, double y);
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    void setScaleX(double s);
    void setScaleY(double s);
    void setScale(double s);
    // Degrees clockwise, read back in (-180, 180] as Flash does: 720 reads 0.
    double rotation() const { return rotation_; }
    void setRotation(double degrees);
    // Kept as set (a tween may run it from 2 to 0); drawing clamps to [0, 1].
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    double drawAlpha() const;
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    double width() const { return width_; }
    double height() const { return height_; }
    void setSize(double width, double height);

    // Input. A disabled node still hides what lies below it, but its own handlers do not run.
    // A node that does not take the pointer is skipped by hit tests, its children included.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool takesPointer() const { return takesPointer_; }
    void setTakesPointer(bool takes) { takesPointer_ = takes; }
    // A clipping node shows and hit-tests its children only inside its box, and the whole box
    // takes presses.
    bool clips() const { return clips_; }
    void setClips(bool clips);
    // Where a layout puts the children it lists (a scroll area's content).
    virtual Node& childHolder() { return *this; }

    // Looks, numbered from 1. setLook clamps to the looks there are.
    void setLooks(std::vector<std::string> pictureNames);
    const std::vector<std::string>& looks() const { return looks_; }
    int look() const { return look_; }
    void setLook(int number);
    const std::string* lookPicture() const;
    void setImage(std::shared_ptr<Image> image);
    const std::shared_ptr<Image>& image() const { return image_; }
    void setFill(std::optional<std::uint32_t> rgb);
    std::optional<std::uint32_t> fill() const { return fill_; }
    bool hasContent() const;

    // Geometry.
    Affine localTransform() const;                   // own coordinates -> parent's
    Affine transformTo(const Node* ancestor) const;  // own -> ancestor's (nullptr: root's)
    Point localToStage(Point p) const;
    Point stageToLocal(Point p) const;
    Rect localBounds() const;  // own content and every visible child, in own coordinates
    Rect stageBounds() const;
    bool hitTestObject(const Node& other) const;  // stage bounding boxes overlap

    // Damage. Every change to what a subtree draws (placement, opacity, visibility, looks,
    // texts, children) is reported, as rectangles in each tap's own coordinates, to the damage
    // taps on the node and above it: the stage's on the root, a retained image's on the node it
    // shows. A tap hears of its own node's content but not of its node's own placement, opacity
    // or visibility, which its image does not show.
    void setDamageTap(DamageRegion* tap) { damageTap_ = tap; }
    // The node's own content changed in place (an image drawn anew).
    void invalidate() const;
    // What the subtree draws, in own coordinates: its content, text running past its box
    // included, and that of every shown child; a clipping node's box.
    Rect drawnBounds() const;
    Rect contentBounds() const;
    // Said by whoever draws: the node's own content covered `drawn` (own coordinates). What
    // lies beyond what was known is reported as damage and counted in from then on.
    void noteDrawnContent(const Rect& drawn) const;
    // Visible and not fully transparent: drawn at all.
    bool shown() const { return visible_ && alpha_ > 0; }

    // Handlers. A non-empty key attaches a handler at most once and lets it be detached by key.
    ListenerId addListener(EventKind kind, Handler handler, std::string key = {});
    ListenerId onPress(Handler handler, std::string key = {});
    ListenerId onRelease(Handler handler, std::string key = {});
    ListenerId onClick(Handler handler, std::string key = {});
    // Attached until the connection dies: what a screen visit holds.
    [[nodiscard]] Connection connect(EventKind kind, Handler handler);
    bool removeListener(ListenerId id);
    bool removeListener(EventKind kind, const std::string& key);
    bool hasListener(EventKind kind, const std::string& key) const;
    std::size_t listenerCount(EventKind kind) const;
    void removeAllListeners();
    // Runs this node's own handlers of event.kind (no bubbling); skipped while disabled.
    void notify(Event& event);

    NodeRef ref() const { return NodeRef(const_cast<Node*>(this), life_); }

    // Set by whoever walks the tree while running handlers (the stage).
    void beginWalk() { ++walkDepth_; }
    void endWalk();

  protected:
    // Runs change, reporting what the node's own content drew before and after it.
    template <class Change>
    void changeContent(Change change) {
        invalidate();
        change();
        invalidate();
    }

  private:
    ListenerList<Event&>& listeners(EventKind kind);
    template <class Change>
    void changeSubtree(bool toOwnTap, Change change);
    void damageSubtree(bool toOwnTap) const;
    bool heardBy(bool toOwnTap) const;
    void report(Rect rect, bool toOwnTap) const;

    std::string name_;
    NodeKind kind_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    double x_ = 0;
    double y_ = 0;
    double scaleX_ = 1;
    double scaleY_ = 1;
    double rotation_ = 0;
    double alpha_ = 1;
    double width_ = 0;
    double height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    bool takesPointer_ = true;
    bool clips_ = false;
    std::vector<std::string> looks_;
    int look_ = 1;
    std::shared_ptr<Image> image_;
    std::optional<std::uint32_t> fill_;
    DamageRegion* damageTap_ = nullptr;
    mutable Rect ink_;
    std::vector<std::pair<EventKind, std::unique_ptr<ListenerList<Event&>>>> listeners_;
    std::shared_ptr<const void> life_;
    int walkDepth_ = 0;
    std::vector<std::unique_ptr<Node>> graveyard_;
};

template <class T>
T& Node::getAs(std::string_view path) const {
    auto* typed = dynamic_cast<T*>(&get(path));
    if (typed == nullptr) {
        throw std::out_of_range("part '" + std::string(path) + "' under '" + this->path() +
                                "' is not of the expected kind");
    }
    return *typed;
}

}  // namespace roulette
