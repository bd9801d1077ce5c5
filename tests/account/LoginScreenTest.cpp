#include <gtest/gtest.h>

#include "harness/HeadlessApp.h"

namespace roulette {
namespace {

constexpr const char* kName = "login_mc.uname_txt";
constexpr const char* kPassword = "login_mc.pwd_txt";
constexpr const char* kMessage = "login_mc.login_mess_txt";
constexpr const char* kLoginButton = "login_mc.login_btn";

TEST(LoginStartTest, AnEmptyStoreShowsTheGreyPlaceholdersAndSendsNothing) {
    HeadlessApp h;
    EXPECT_EQ(h.app().currentScreen(), kLoginScreen);
    EXPECT_EQ(h.text(kName), "username");
    EXPECT_EQ(h.text(kPassword), "password");
    EXPECT_EQ(h.color(kName), 0xCCCCCCu);
    EXPECT_FALSE(h.field(kPassword).password());
    EXPECT_FALSE(h.visible("login_mc.loading_mc"));
    EXPECT_FALSE(h.visible("login_mc.here_btn"));
    EXPECT_EQ(h.requestCount(), 0u);
    EXPECT_TRUE(h.layoutErrors.empty()) << h.layoutErrors.front();
}

}  // namespace
}  // namespace roulette
