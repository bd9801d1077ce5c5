// Draws the chip packages page, the sandbox store's purchase sheet over it and the order
// history, headless, to look at:
//   billing_snapshot OUTPUT_DIR
#include <filesystem>
#include <iostream>
#include <memory>

#include "harness/HeadlessApp.h"
#include "lobby/DateChoice.h"
#include "lobby/LobbyScreen.h"
#include "platform/billing/SandboxBillingService.h"
#include "platform/billing/StoreKeyFile.h"
#include "platform/widgets/ScrollArea.h"

using namespace roulette;

namespace {

// Path prefix for parts on the packages page. It ends in a dot, so a part's name can be appended
// to it as it stands.
constexpr const char* kPanel = "lobby_mc.allwininfo_mc.";

// The sandbox store started with its own key: the harness carries no store key setting.
class OwnKeyStore : public SandboxBillingService {
  public:
    // The base gets the path of the private key file, while this class keeps the matching public
    // half to hand over in start().
    OwnKeyStore(HeadlessApp& h, const StoreKeyFile& key)
        : SandboxBillingService(h.stage, h.queue, Setup{h.dataDir(), key.path()}),
          publicKey_(key.publicKeyBase64()) {}
    // The key passed in is ignored: the base is always started with the public half of the key
    // pair it was built with.
    void start(const std::string&) override { SandboxBillingService::start(publicKey_); }

  private:
    std::string publicKey_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: billing_snapshot OUTPUT_DIR\n";
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    // The app unhooks from the store when it closes, so the store must outlive it.
    std::unique_ptr<OwnKeyStore> store;
    auto app = std::make_unique<HeadlessApp>();
    HeadlessApp& h = *app;
    // The key file goes into the app's data directory, so the app has to exist first, and the
    // store below needs the file's path.
    StoreKeyFile key(h.dataDir() / "store.pem");
    store = std::make_unique<OwnKeyStore>(h, key);
    // The services get a plain pointer. Ownership stays with the local variable above.
    h.app().services().billing = store.get();
    h.submitLogin("lucky_player", "secret");
    h.reply(R"({"Status":"OK","Msg":"","version_no":"1.0.9","username":"lucky_player",)"
            R"("pid":"RP100001","balance":5000})");

    h.tap("lobby_mc.buy_package");
    bool ok = h.snapshot((out / "page5_packages.png").string());
    auto& packs = dynamic_cast<ScrollArea&>(h.part(std::string(kPanel) + "packagecontainer_mc"));
    // The button tapped next sits inside the scrolled content, so the list is moved to its end
    // first.
    packs.scrollTo(packs.maxScroll());
    h.tap(std::string(kPanel) + "packagecontainer_mc.content.mc_4.buy_btn");
    // The snapshot stands left of the && so that it is still taken after an earlier one has
    // failed, while ok stays false once it has become false.
    ok = h.snapshot((out / "page5_store_sheet.png").string()) && ok;
    h.tap("storedialog_mc.panel_mc.buy_btn");
    ok = h.snapshot((out / "page5_reporting.png").string()) && ok;
    // The balance follows from the login reply: 5000 chips plus the 350 bought make 5350.
    h.reply(R"({"Status":"OK","Msg":"350 chips have been added to your balance.","balance":5350})");
    ok = h.snapshot((out / "page5_credited.png").string()) && ok;

    // Fixes today's date before the calendar is opened, so the pictures do not depend on the day
    // of the run. The day tapped below and the dates in the reply are in the same month.
    h.visit<LobbyScreen>().dates.setToday([] { return CalendarDate{2025, 3, 7}; });
    h.tap(std::string(kPanel) + "order_history_btn");
    h.tap(std::string(kPanel) + "cal1_btn");
    h.tap("datepicker_mc.panel_mc.days_mc.day_7");
    h.reply(
        R"([{"title":"Diamond Pack","orderId":"SBX.3f2a-91c0-77de-0b41","price":"500",)"
        R"("date_time":"2025-03-07 18:30:12"},{"title":"Bronze Pack",)"
        R"("orderId":"SBX.a0b1-c2d3-e4f5-0617","price":"50","date_time":"2025-03-07 19:02:45"}])");
    ok = h.snapshot((out / "page6_orders.png").string()) && ok;
    // Exit code 1 means that at least one picture failed, 2 that the arguments were wrong.
    return ok ? 0 : 1;
}
