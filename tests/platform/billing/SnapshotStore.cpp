// Draws the sandbox store's purchase sheet over the lobby, headless, to look at:
//   billing_snapshot OUTPUT_DIR
#include <filesystem>
#include <iostream>

#include "harness/HeadlessApp.h"
#include "platform/billing/SandboxBillingService.h"
#include "platform/billing/StoreKeyFile.h"

using namespace roulette;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: billing_snapshot OUTPUT_DIR\n";
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    HeadlessApp h;
    h.field("login_mc.uname_txt").setText("lucky_player");
    h.field("login_mc.pwd_txt").setText("secret");
    h.tap("login_mc.login_btn");
    h.reply(R"({"Status":"OK","Msg":"","version_no":"1.0.9","username":"lucky_player",)"
            R"("pid":"RP100001","balance":5000})");
    StoreKeyFile key(h.dataDir() / "store.pem");
    SandboxBillingService store(h.stage, h.queue,
                                SandboxBillingService::Setup{h.dataDir(), key.path()});
    store.start(key.publicKeyBase64());
    h.settle();
    store.purchase("diamond_pack");
    return h.snapshot((out / "store_purchase.png").string()) ? 0 : 1;
}
