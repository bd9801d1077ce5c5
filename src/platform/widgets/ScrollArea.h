#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/display/Connection.h"
#include "platform/display/LayoutLoader.h"
#include "platform/display/Stage.h"

namespace roulette {

// A clipped box whose content is dragged up and down, goes on gliding after a quick release
// and shows a thumb at its right edge that fades once it comes to rest. The content is either
// what the layout puts inside it or rows made on demand: only the rows in view exist, so a
// list of 10,000 rows costs as much as one screenful. A drag cancels the click of the press.
// A mouse wheel notch over it throws the content a fixed way with the same glide and friction;
// notches the same way while it glides add up.
class ScrollArea : public Node {
  public:
    using RowMaker = std::function<std::unique_ptr<Node>()>;
    using RowFiller = std::function<void(Node& row, std::size_t index)>;

    static constexpr double kThumbWidth = 5;
    static constexpr double kDragSlop = 6;         // layout units before a press counts as a drag
    static constexpr double kWheelStep = 60;       // layout units one notch glides
    static constexpr double kMostWheelSteps = 20;  // of travel one glide holds

    ScrollArea(std::string name, Stage& stage, Animator& animator);
    ~ScrollArea() override;

    // For the layout type "scroll".
    static LayoutLoader::NodeFactory layoutFactory(Stage& stage, Animator& animator);

    Node& content() { return *content_; }
    Node& childHolder() override { return *content_; }
    Node& thumb() { return *thumb_; }

    void setRows(std::size_t count, double rowHeight, RowMaker make, RowFiller fill);
    std::size_t rowNodeCount() const { return rows_.size(); }

    double scrollY() const { return scroll_; }
    double maxScroll() const;
    void scrollTo(double y);
    bool gliding() const { return gliding_; }

  private:
    struct RowSlot {
        Node* node;
        std::size_t index;
    };

    double contentHeight() const;
    void press(const Event& event);
    void drag(double stageY);
    void release();
    void wheel(Event& event);
    void startGliding();
    void glide();
    void stopGliding();
    void layoutRows();
    void updateThumb();
    void showThumb();
    void restThumb();
    double unitsPerStageY() const;

    Stage& stage_;
    Animator& animator_;
    Node* content_;
    Node* thumb_;
    std::vector<RowSlot> rows_;
    std::size_t rowCount_ = 0;
    double rowHeight_ = 0;
    RowMaker makeRow_;
    RowFiller fillRow_;
    double scroll_ = 0;
    bool dragging_ = false;
    bool dragged_ = false;
    bool gliding_ = false;
    double pressStageY_ = 0;
    double pressScroll_ = 0;
    double lastMs_ = 0;
    double lastScroll_ = 0;
    double velocity_ = 0;  // layout units per ms
    // On the stage while a drag or a glide lasts.
    Connection dragMove_;
    Connection dragRelease_;
    Connection glideFrame_;
    std::shared_ptr<Tween> fade_;
    std::shared_ptr<Timer> fadeDelay_;
};

}  // namespace roulette
