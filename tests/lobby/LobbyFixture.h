/*
 * Gives lobby tests a complete signed-in app: SetUp submits the login, answers it and checks that
 * the lobby came up. The helpers then reach the parts of the panel's pages by short names and read
 * state and requests through one HeadlessApp. A derived fixture with its own SetUp has to call
 * this one first.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/HeadlessApp.h"
#include "lobby/LobbyScreen.h"
#include "platform/widgets/ScrollArea.h"

namespace roulette {

// A player signed in through the login screen against the fake server, standing in the lobby.
class LobbyFixture : public ::testing::Test {
  protected:
    static constexpr const char* kPanel = "lobby_mc.allwininfo_mc.";
    // The pid is the one that later requests send as userid.
    static constexpr const char* kAccepted =
        R"({"Status":"OK","Msg":"Login successful","version_no":"1.0.9","username":"Alice",)"
        R"("pid":"P-77","balance":1250,"uid":7,"distID":"D9","mobile":9876543210})";

    void SetUp() override {
        h.submitLogin("alice", "secret");
        h.reply(kAccepted);
        // A fatal failure here keeps gtest from running the test body, which would have no lobby
        // to work on.
        ASSERT_EQ(h.app().currentScreen(), kLobbyScreen);
        ASSERT_TRUE(h.layoutErrors.empty()) << h.layoutErrors.front();
    }

    static std::string onPage(const std::string& name) { return kPanel + name; }
    std::string pageText(const std::string& name) { return h.text(onPage(name)); }
    void tapPage(const std::string& name) { h.tap(onPage(name)); }
    void typeInto(const std::string& name, const std::string& text) {
        h.typeInto(onPage(name), text);
    }
    std::size_t requestsTo(const std::string& path) {
        std::size_t count = 0;
        for (std::size_t i = 0; i < h.requestCount(); ++i) {
            // Matching the end of the address leaves out host and folder; answered and pending
            // requests both count.
            count += h.http.request(i).url.ends_with(path) ? 1 : 0;
        }
        return count;
    }
    // Outside every page's window.
    void tapBackdrop() { h.tapAt(20, 590); }
    int page() { return h.visit<LobbyScreen>().panel.page(); }
    void clearSounds() { h.sounds.calls.clear(); }

    HeadlessApp h;
};

}  // namespace roulette
