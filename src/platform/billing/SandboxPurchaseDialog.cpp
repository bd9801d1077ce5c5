/*
 * Builds the purchase sheet as a tree of nodes: a root the size of the stage, holding a dimmed
 * backdrop and a centred panel with labels, a badge and two buttons. The constructor does all of
 * it through build(), which copies the handlers into the click closures and hangs the finished
 * tree on the stage root. From then on root_ is only a reference, through which the destructor
 * finds the tree again.
 */
#include "platform/billing/SandboxPurchaseDialog.h"

#include <memory>
#include <string>

#include "platform/display/TextField.h"

namespace roulette {

namespace {

constexpr double kPanelW = 480;
constexpr double kPanelH = 330;
constexpr double kButtonW = 180;
constexpr double kButtonH = 56;
constexpr std::uint32_t kGold = 0xF2CF6B;
constexpr std::uint32_t kCream = 0xF3E6C4;
constexpr std::uint32_t kMutedCream = 0xBFB394;
constexpr std::uint32_t kDarkInk = 0x2A1406;

struct Label {
    const char* name;
    double y;
    double height;
    double size;
    bool bold;
    std::uint32_t color;
};

TextField& addLabel(Node& parent, const Label& label, const std::string& text, double width) {
    auto field = std::make_unique<TextField>(label.name);
    field->setPosition(0, label.y);
    field->setSize(width, label.height);
    TextStyle style;
    style.size = label.size;
    style.bold = label.bold;
    style.color = label.color;
    style.align = TextAlign::Center;
    field->setStyle(style);
    field->setText(text);
    // A label takes no pointer, so it does not catch the tap meant for the button around it.
    field->setTakesPointer(false);
    return parent.add(std::move(field));
}

Node& addButton(Node& panel, const char* name, double x, const char* picture,
                const std::string& text, std::uint32_t ink, std::function<void()> action) {
    auto button = std::make_unique<Node>(name);
    // Leaves 30 units free below the button: 330 - 56 - 30 puts its top at 244 and its bottom at
    // 300.
    button->setPosition(x, kPanelH - kButtonH - 30);
    button->setSize(kButtonW, kButtonH);
    button->setLooks({picture});
    addLabel(*button, {"label_txt", 13, 28, 22, true, ink}, text, kButtonW);
    button->onClick([action = std::move(action)](Event&) {
        // The handler may destroy the dialog and with it this closure, so a copy on the stack is
        // what runs. An empty handler would throw std::bad_function_call.
        auto run = action;
        run();
    });
    return panel.add(std::move(button));
}

}  // namespace

SandboxPurchaseDialog::SandboxPurchaseDialog(Stage& stage, const SandboxProduct& product,
                                             Handlers handlers) {
    build(stage, product, handlers);
}

SandboxPurchaseDialog::~SandboxPurchaseDialog() {
    // The reference is null when something else has already removed the sheet, and then there is
    // nothing to take down.
    if (Node* root = root_.get()) {
        if (Node* parent = root->parent()) {
            parent->destroyChild(*root);
        }
    }
}

void SandboxPurchaseDialog::build(Stage& stage, const SandboxProduct& product,
                                  const Handlers& handlers) {
    auto root = std::make_unique<Node>(kName);
    root->setSize(stage.width(), stage.height());

    auto backdrop = std::make_unique<Node>("backdrop_mc");
    backdrop->setSize(stage.width(), stage.height());
    backdrop->setFill(0x000000);
    backdrop->setAlpha(0.62);
    backdrop->onClick([cancel = handlers.onCancel](Event&) {
        auto run = cancel;
        run();
    });
    root->add(std::move(backdrop));

    auto panel = std::make_unique<Node>("panel_mc");
    panel->setPosition((stage.width() - kPanelW) / 2, (stage.height() - kPanelH) / 2);
    panel->setSize(kPanelW, kPanelH);
    panel->setLooks({"store_panel.svg"});
    addLabel(*panel, {"store_txt", 24, 22, 15, true, kGold}, "SANDBOX STORE", kPanelW);
    auto badge = std::make_unique<Node>("badge_mc", NodeKind::Picture);
    badge->setPosition((kPanelW - 64) / 2, 54);
    badge->setSize(64, 64);
    badge->setLooks({"store_badge.svg"});
    panel->add(std::move(badge));
    addLabel(*panel, {"title_txt", 128, 38, 30, true, kCream}, product.title, kPanelW);
    addLabel(*panel, {"price_txt", 170, 30, 22, false, kGold}, "Price: " + product.price, kPanelW);
    addLabel(*panel, {"note_txt", 204, 22, 15, false, kMutedCream},
             "Test purchase: nothing is charged.", kPanelW);
    // The width left over is split into three equal gaps: 480 - 360 = 120, so Cancel spans 40 to
    // 220 and Buy 260 to 440.
    double gap = kPanelW - 2 * kButtonW;
    addButton(*panel, "cancel_btn", gap / 3, "store_cancel.svg", "Cancel", kCream,
              handlers.onCancel);
    addButton(*panel, "buy_btn", 2 * gap / 3 + kButtonW, "store_buy.svg", "Buy", kDarkInk,
              handlers.onBuy);
    root->add(std::move(panel));

    root_ = stage.root().addChild(std::move(root)).ref();
}

}  // namespace roulette
