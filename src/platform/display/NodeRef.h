#pragma once

#include <memory>

namespace roulette {

class Node;

// A pointer to a node that knows when the node is gone (a screen dropped while a tween, a
// timer or the focus still refer to one of its parts).
class NodeRef {
  public:
    NodeRef() = default;
    NodeRef(Node* node, std::weak_ptr<const void> life) : node_(node), life_(std::move(life)) {}

    Node* get() const { return life_.expired() ? nullptr : node_; }
    // The node as a T, null when gone or of another kind.
    template <class T>
    T* getAs() const {
        return dynamic_cast<T*>(get());
    }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Node* other) const { return get() == other; }

  private:
    Node* node_ = nullptr;
    std::weak_ptr<const void> life_;
};

}  // namespace roulette
