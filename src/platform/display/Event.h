#pragma once

namespace roulette {

class Node;

enum class EventKind {
    PointerDown,
    PointerUp,
    PointerMove,
    Click,  // press and release on the same target
    FocusIn,
    FocusOut,
    Change,   // text changed by the user (never by setText)
    Refused,  // typed text the field's restriction kept out, all or some of it
    SoftKeyboardActivate,
    SoftKeyboardDeactivate,
    Wheel,  // the mouse wheel turned over the target: wheelSteps
};

// Pointer and wheel events bubble from the target to the root; the others reach their node only.
struct Event {
    EventKind kind = EventKind::PointerDown;
    Node* target = nullptr;
    Node* currentTarget = nullptr;
    double stageX = 0;
    double stageY = 0;
    double localX = 0;  // in currentTarget's coordinates
    double localY = 0;
    double wheelSteps = 0;  // notches, fractions from a touchpad; positive down the page
    bool propagationStopped = false;

    void stopPropagation() { propagationStopped = true; }
};

}  // namespace roulette
