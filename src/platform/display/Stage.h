#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/display/Key.h"
#include "platform/display/ListenerList.h"
#include "platform/display/Node.h"
#include "platform/display/NodeRef.h"
#include "platform/display/Point.h"

namespace roulette {

class TextField;
class TextInputHost;

// The top of the display: a fixed layout size (1024 x 600) stretched to fill the window, x and
// y independently (exact fit). Takes pointer, key and text input in stage coordinates, finds
// the target under the pointer, delivers and bubbles, and holds the text focus.
class Stage {
  public:
    static constexpr double kLayoutWidth = 1024;
    static constexpr double kLayoutHeight = 600;

    explicit Stage(double width = kLayoutWidth, double height = kLayoutHeight);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    Node& root() { return *root_; }
    const Node& root() const { return *root_; }
    // What changed on the stage (stage coordinates) since whoever draws it last cleared it;
    // all of it at first and whenever the window changes size. The root stays at the origin.
    DamageRegion& damage() { return damage_; }
    const DamageRegion& damage() const { return damage_; }
    double width() const { return width_; }
    double height() const { return height_; }

    // Exact fit.
    void setWindowSize(int pixelWidth, int pixelHeight);
    int windowWidth() const { return windowWidth_; }
    int windowHeight() const { return windowHeight_; }
    double scaleX() const { return windowWidth_ / width_; }
    double scaleY() const { return windowHeight_ / height_; }
    Point windowToStage(double pixelX, double pixelY) const;

    // Pointer in stage coordinates. A press on an input field focuses it; a press elsewhere
    // takes the focus away. A release on the node that took the press also raises Click.
    void pointerDown(double x, double y);
    void pointerMove(double x, double y);
    void pointerUp(double x, double y);
    Point pointer() const { return pointer_; }
    bool pointerIsDown() const { return pointerDown_; }
    // The mouse wheel over (x, y): a Wheel event for the node under it and its containers.
    void wheel(double x, double y, double steps);
    // The press under way raises no Click on release (a drag has begun).
    void cancelClick();
    // The deepest visible node that takes the pointer at (x, y), or the root.
    Node* hitTarget(double x, double y);

    // Keys go to the focused field first, then to the key handlers.
    void keyDown(Key key);
    void textInput(const std::string& utf8);
    ListenerId addKeyListener(std::function<void(Key)> handler, std::string key = {});
    [[nodiscard]] Connection connectKey(std::function<void(Key)> handler) {
        return keyListeners_.connect(std::move(handler));
    }
    bool removeKeyListener(ListenerId id) { return keyListeners_.remove(id); }
    bool removeKeyListener(const std::string& key) { return keyListeners_.remove(key); }
    bool hasKeyListener(const std::string& key) const { return keyListeners_.has(key); }

    // Focus. Raises FocusOut on the old field and FocusIn on the new one; an input field starts
    // text entry. Where the host shows an on-screen keyboard, SoftKeyboardDeactivate and
    // SoftKeyboardActivate come with them.
    void setFocus(TextField* field);
    TextField* focus() const;
    void setTextInputHost(TextInputHost* host) { textInputHost_ = host; }
    // From a host that reports its keyboard: SoftKeyboardActivate or SoftKeyboardDeactivate on
    // the focused input field as the keyboard comes up or goes.
    void setScreenKeyboardShown(bool shown);

    // Called once per display frame.
    ListenerId addEnterFrameListener(std::function<void()> handler, std::string key = {});
    [[nodiscard]] Connection connectEnterFrame(std::function<void()> handler) {
        return enterFrame_.connect(std::move(handler));
    }
    bool removeEnterFrameListener(ListenerId id) { return enterFrame_.remove(id); }
    bool removeEnterFrameListener(const std::string& key) { return enterFrame_.remove(key); }
    bool hasEnterFrameListeners() const { return !enterFrame_.empty(); }
    void dispatchEnterFrame();

  private:
    void deliver(EventKind kind, Node* target, Point stagePoint, double wheelSteps = 0);
    // Whether the on-screen keyboard is up as a focused field's lift goes by.
    bool screenKeyboardUp() const;

    double width_;
    double height_;
    int windowWidth_;
    int windowHeight_;
    DamageRegion damage_;
    std::unique_ptr<Node> root_;
    Point pointer_;
    bool pointerDown_ = false;
    NodeRef pressTarget_;
    NodeRef focus_;
    TextInputHost* textInputHost_ = nullptr;
    bool screenKeyboardShown_ = false;
    ListenerList<Key> keyListeners_;
    ListenerList<> enterFrame_;
};

}  // namespace roulette
