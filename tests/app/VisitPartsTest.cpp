/*
 * Takes one needed part out of a layout, builds the screen or lobby page from what is left, and
 * expects std::out_of_range with the part's name in its message. The screen test removes the node
 * from a tree already loaded, since a screen is handed its layout. The page test rewrites the JSON
 * in a temporary copy of the layout directory instead, because the lobby gets the loader and the
 * page's layout is reached through it. Both run on a HeadlessApp with a host whose answers are
 * empty.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "account/LoginScreen.h"
#include "account/RegistrationScreen.h"
#include "game/GameScreen.h"
#include "harness/HeadlessApp.h"
#include "lobby/LobbyScreen.h"
#include "net/ServerExchange.h"
#include "platform/widgets/ScrollArea.h"
#include "support/TempDir.h"

namespace roulette {
namespace {

// Answers every question of a visit with nothing.
class NullHost : public AccountHost, public LobbyHost, public GameHost {
  public:
    void playSound(std::string_view) override {}
    void stopSounds() override {}
    void openStorePage() override {}
    std::string versionNo() const override { return {}; }
    void clearPreviousBet() override {}
    void forgetIdentity() override {}
    void loginSent(const std::string&, const std::string&) override {}
    void signedIn(const LoginIdentity&) override {}
    void showRegistration() override {}
    void backToLogin() override {}
    bool soundsOn() const override { return true; }
    void setSoundsOn(bool) override {}
    std::string username() const override { return {}; }
    std::string playerid() const override { return {}; }
    double chips() const override { return 0; }
    void setChips(double) override {}
    void passwordChanged(const std::string&) override {}
    void logOut(Event&) override {}
    void enterGame(const GameData&) override {}
    // The return type is a reference, so there is no empty answer to give. A std::logic_error is
    // not caught by the std::out_of_range handlers below, so a call to this would fail the test
    // instead of passing for a missing part.
    PackagesPage& packages() override { throw std::logic_error("no store here"); }
    LocalStore* previousBetStore() override { return nullptr; }
    void backToLobby(const std::string&) override {}
    void keepGameRecord(GameRecord) override {}
};

struct MissingPart {
    const char* layout;
    const char* path;
};

// A part the screen needs that its layout lacks stops the visit as it is built, naming the part,
// and leaves nothing of the screen behind.
TEST(VisitParts, AMissingPartFailsTheVisitAsItIsBuilt) {
    const MissingPart cases[] = {
        {"login", "login_mc.here_btn"},         {"login", "login_mc.logintxtbg_mc"},
        {"registration", "regs_mc.mobile_txt"}, {"lobby", "lobby_mc.snd_mc.sndon_btn"},
        {"lobby", "lobby_mc.allwininfo_mc"},    {"game", "wheel_mc.ball.ballIMG"},
        {"game", "betBoard.pwn6_txt"},          {"game", "warningBox.txtWarning"},
    };
    HeadlessApp h;
    ServerExchange exchange(h.http, "http://127.0.0.1:8765/");
    VisitServices services{h.stage, h.animator, h.layouts, exchange};
    NullHost host;
    Node holder("screens");
    using Build = std::function<void(std::unique_ptr<Node>)>;
    // Each builder makes its screen as an unnamed temporary, which is destroyed at the end of the
    // statement, so a successful build does not outlive the call either.
    const std::pair<std::string, Build> visits[] = {
        {"login", [&](auto layout) { LoginScreen(holder, std::move(layout), services, host); }},
        {"registration",
         [&](auto layout) { RegistrationScreen(holder, std::move(layout), services, host); }},
        {"lobby", [&](auto layout) { LobbyScreen(holder, std::move(layout), services, host); }},
        {"game",
         [&](auto layout) {
             GameScreen(holder, std::move(layout), services, GameServices{h.random, nullptr}, host,
                        GameRecord{});
         }},
    };
    // The complete layouts must build first. Without this check a throw in the loop below could
    // come from something other than the part taken out.
    for (const auto& [layout, build] : visits) {
        EXPECT_NO_THROW(build(h.layouts.load(layout))) << layout;
    }
    for (const MissingPart& c : cases) {
        std::unique_ptr<Node> layout = h.layouts.load(c.layout);
        // The reference dangles once destroyChild has run, so the checks after it use c.path and
        // not the node.
        Node& part = layout->get(c.path);
        part.parent()->destroyChild(part);
        for (const auto& [name, build] : visits) {
            // The names in visits are unique, so one builder at most runs for a case and the
            // layout is moved from once.
            if (name != c.layout) {
                continue;
            }
            try {
                build(std::move(layout));
                ADD_FAILURE() << c.path << ": the visit was built";
            } catch (const std::out_of_range& error) {
                EXPECT_NE(std::string(error.what()).find(c.path), std::string::npos)
                    << error.what();
            }
        }
        // A constructor that throws gets no destructor call, so whatever it had already hung on
        // the holder must have been taken off again by the time the exception gets here.
        EXPECT_EQ(holder.childCount(), 0u) << c.path;
    }
}

// Drops the node of that name, wherever it lies in the layout.
bool dropNode(nlohmann::json& node, const std::string& name) {
    auto children = node.find("children");
    if (children == node.end()) {
        return false;
    }
    for (auto child = children->begin(); child != children->end(); ++child) {
        if (child->value("name", "") == name) {
            // Erasing invalidates the loop's iterators, so the function returns at once instead of
            // going on.
            children->erase(child);
            return true;
        }
        if (dropNode(*child, name)) {
            return true;
        }
    }
    return false;
}

// The layout is a file name without ".json", and the name is a bare node name, not a dotted path
// as in MissingPart. The open function calls the lobby handler that opens the page.
struct MissingPagePart {
    const char* layout;
    const char* name;
    std::function<void(LobbyScreen&, Event&)> open;
};

// A lobby page binds its parts as the panel builds it: one its layout lacks fails the opening,
// naming the part, rather than a later tap or reply.
TEST(VisitParts, AMissingPartFailsALobbyPageAsItIsBuilt) {
    const MissingPagePart cases[] = {
        {"lobby_transfer", "chipstrans_mess_txt",
         [](LobbyScreen& lobby, Event& e) { lobby.transfer.onPointTransFun(e); }},
        {"lobby_transfer", "stg_mc",
         [](LobbyScreen& lobby, Event& e) { lobby.transfer.onPointTransFun(e); }},
        {"lobby_profile", "uid_txt",
         [](LobbyScreen& lobby, Event& e) { lobby.profile.onProfileFun(e); }},
        {"lobby_howtoplay", "close1_btn",
         [](LobbyScreen& lobby, Event& e) { lobby.howToPlay.onHTPFun(e); }},
        {"lobby_report", "sldate_txt",
         [](LobbyScreen& lobby, Event& e) { lobby.report.onReportFun(e); }},
        {"lobby_orders", "cal1_btn",
         [](LobbyScreen& lobby, Event& e) { lobby.orders.onOrderHisFun(e); }},
    };
    HeadlessApp h;
    ServerExchange exchange(h.http, "http://127.0.0.1:8765/");
    NullHost host;
    for (const MissingPagePart& c : cases) {
        // A fresh copy for each case keeps one removal from reaching the next: lobby_transfer is
        // used twice, with a different part missing each time.
        TempDir dir;
        std::filesystem::copy(h.layouts.layoutDir(), dir.path(),
                              std::filesystem::copy_options::recursive);
        const std::filesystem::path file = dir.path() / (std::string(c.layout) + ".json");
        nlohmann::json page = nlohmann::json::parse(std::ifstream(file));
        // Fails here if the layout has no such part; otherwise an unchanged page would open and
        // look like a missing check in the lobby.
        ASSERT_TRUE(dropNode(page, c.name)) << c.layout << " has no " << c.name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the loader reads it.
        std::ofstream(file) << page.dump();
        LayoutLoader layouts(dir.path().string());
        // This loader is new and knows nothing registered on the harness's one, so the scroll type
        // has to be added before it loads the lobby.
        layouts.registerType("scroll", ScrollArea::layoutFactory(h.stage, h.animator));
        Node holder("screens");
        // Built outside the try block: the lobby's own layout is intact, and a throw from here
        // must fail the test rather than count as the expected error.
        LobbyScreen lobby(holder, layouts.load("lobby"),
                          VisitServices{h.stage, h.animator, layouts, exchange}, host);
        Event tap;
        try {
            c.open(lobby, tap);
            ADD_FAILURE() << c.layout << " without " << c.name << " opened";
        } catch (const std::out_of_range& error) {
            EXPECT_NE(std::string(error.what()).find(c.name), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace roulette
