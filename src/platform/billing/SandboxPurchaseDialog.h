#pragma once

#include <functional>

#include "platform/billing/SandboxProduct.h"
#include "platform/display/NodeRef.h"
#include "platform/display/Stage.h"

namespace roulette {

// The sandbox store's purchase sheet: a modal overlay on top of the stage with the product's
// title and price, Buy and Cancel. A tap beside the sheet cancels, as on a phone.
// Parts, for scripts: "storedialog_mc" on the stage root, holding "backdrop_mc" and
// "panel_mc" with "title_txt", "price_txt", "buy_btn" and "cancel_btn".
class SandboxPurchaseDialog {
  public:
    static constexpr const char* kName = "storedialog_mc";

    struct Handlers {
        std::function<void()> onBuy;
        std::function<void()> onCancel;
    };

    SandboxPurchaseDialog(Stage& stage, const SandboxProduct& product, Handlers handlers);
    // Takes the sheet off the stage if it is still there.
    ~SandboxPurchaseDialog();
    SandboxPurchaseDialog(const SandboxPurchaseDialog&) = delete;
    SandboxPurchaseDialog& operator=(const SandboxPurchaseDialog&) = delete;

    // False once something else took the sheet off the stage.
    bool showing() const { return static_cast<bool>(root_); }

  private:
    void build(Stage& stage, const SandboxProduct& product, const Handlers& handlers);

    NodeRef root_;
};

}  // namespace roulette
