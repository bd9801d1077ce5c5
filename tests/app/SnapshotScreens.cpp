// Draws screens 1, 2 and 3 and the network overlay headless, to look at:
//   app_screens_snapshot OUTPUT_DIR
#include <filesystem>
#include <iostream>

#include "harness/HeadlessApp.h"

using roulette::HeadlessApp;

// Plays one session from start to end, since each picture depends on the state left by the steps
// before it. Returns 2 for wrong usage, 1 if a picture failed and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: app_screens_snapshot OUTPUT_DIR\n";
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    HeadlessApp h;
    bool ok = h.snapshot((out / "screen1_login.png").string());
    h.focus("login_mc.uname_txt");
    h.type("lucky_player");
    h.focus("login_mc.pwd_txt");
    h.type("secret");
    // Longer than the 260 in which RouletteAppTest sees the fields finish their lift, so they are
    // drawn at rest.
    h.advance(300);
    // The snapshot stands before "&& ok" so that it is still taken after an earlier one has
    // failed.
    ok = h.snapshot((out / "screen1_typing.png").string()) && ok;
    h.blur();
    h.advance(300);
    h.tap("login_mc.login_btn");
    // Taken before any reply, while the login is still out.
    ok = h.snapshot((out / "screen1_waiting.png").string()) && ok;
    h.reply(R"({"Status":"fail","Msg":"Invalid username or password."})");
    ok = h.snapshot((out / "screen1_refused.png").string()) && ok;
    h.tap("login_mc.new_regs_btn");
    ok = h.snapshot((out / "screen2_registration.png").string()) && ok;
    h.focus("regs_mc.uname_txt");
    h.type("Newcomer");
    h.focus("regs_mc.pwd_txt");
    h.type("Secret123");
    h.focus("regs_mc.mobile_txt");
    h.type("0123456789");
    h.blur();
    h.tap("regs_mc.register_btn");
    h.reply(R"({"Status":"OK","Msg":"Registration successful. Please log in."})");
    ok = h.snapshot((out / "screen2_registered.png").string()) && ok;
    h.networkChange(false);
    ok = h.snapshot((out / "overlay.png").string()) && ok;
    // The overlay takes the touches while it shows, so it has to go before the next tap.
    h.networkChange(true);
    h.tap("regs_mc.new_login_btn");
    h.submitLogin("Newcomer", "Secret123");
    h.reply(R"({"Status":"OK","Msg":"","version_no":"1.0.9","username":"Newcomer","pid":"P-1",)"
            R"("balance":5000})");
    ok = h.snapshot((out / "screen3_lobby.png").string()) && ok;
    return ok ? 0 : 1;
}
