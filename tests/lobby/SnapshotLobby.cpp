// Draws the lobby and every page of its info panel headless, to look at:
//   lobby_snapshot OUTPUT_DIR
#include <filesystem>
#include <iostream>
#include <string>

#include "harness/HeadlessApp.h"
#include "lobby/LobbyScreen.h"
#include "platform/widgets/ScrollArea.h"

using roulette::HeadlessApp;

namespace {

// The row balances in reportRows start from the same 1250. The mobile number does not fit in 32
// bits.
constexpr const char* kAccepted =
    R"({"Status":"OK","Msg":"Login successful","version_no":"1.0.9","username":"Alice",)"
    R"("pid":"P-77","balance":1250,"uid":7,"distID":"D9","mobile":9876543210})";

// Builds a JSON array by hand; a count of 0 gives []. Every third row, starting with row 0, is a
// credit. Row 1 is a debit of 10 chips from P-77 to P-12 at 10:11 with bal 1245; bal falls by 5 a
// row whatever the amount. The minute is 10 + i % 50, so it stays between 10 and 59 and has two
// digits.
std::string reportRows(int count) {
    std::string rows = "[";
    for (int i = 0; i < count; ++i) {
        bool credit = i % 3 == 0;
        rows += std::string(i > 0 ? "," : "") + R"({"type":")" + (credit ? "Credit" : "Debit") +
                R"(","from":")" + (credit ? "P-12" : "P-77") + R"(","to":")" +
                (credit ? "P-77" : "P-12") + R"(","amount":)" + std::to_string(5 * (i + 1)) +
                R"(,"trn_type":")" + (credit ? "Transfer" : "Bet") + R"(","date":"2025-01-05 10:)" +
                std::to_string(10 + i % 50) + R"(:00","bal":)" + std::to_string(1250 - 5 * i) + "}";
    }
    return rows + "]";
}

std::string orderRows(int count) {
    const char* titles[] = {"Bronze Pack", "Silver Pack", "Gold Pack", "Diamond Pack",
                            "Platinum Pack"};
    // Paired with titles by index, so both lists need five entries: row 11 takes index 1, Silver
    // Pack at 100, and its hour is 11.
    const char* prices[] = {"50", "100", "200", "500", "1000"};
    std::string rows = "[";
    for (int i = 0; i < count; ++i) {
        rows += std::string(i > 0 ? "," : "") + R"({"title":")" + titles[i % 5] +
                R"(","orderId":"GPA.3317-4022-9931-)" + std::to_string(10000 + i) +
                R"(","price":)" + prices[i % 5] + R"(,"date_time":"2025-01-05 1)" +
                std::to_string(i % 10) + R"(:42:07"})";
    }
    return rows + "]";
}

}  // namespace

// Walks one session in a fixed order, so each picture shows what the steps before it left behind.
// Exits with 2 on a wrong argument count, 1 if a picture failed and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: lobby_snapshot OUTPUT_DIR\n";
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    HeadlessApp h;
    h.submitLogin("alice", "secret");
    h.reply(kAccepted);
    // A fixed today keeps the calendar the same on each run; day_5, day_4 and day_3 are picked
    // from it below.
    h.visit<roulette::LobbyScreen>().dates.setToday([] {
        return roulette::CalendarDate{2025, 1, 5};
    });
    auto shot = [&](const std::string& name) {
        h.advance(50);
        return h.snapshot((out / (name + ".png")).string());
    };
    const std::string panel = "lobby_mc.allwininfo_mc.";
    bool ok = shot("lobby");
    h.tap("lobby_mc.refchips_btn");
    // shot() stands before && ok, so a failed picture does not stop the later ones from being
    // drawn.
    ok = shot("lobby_refreshing") && ok;
    h.reply(R"({"Status":"OK","balance":1300})");

    h.tap("lobby_mc.report_btn");
    ok = shot("page2_report") && ok;
    h.tap(panel + "cal_btn");
    ok = shot("datepicker") && ok;
    h.tap("datepicker_mc.panel_mc.days_mc.day_5");
    ok = shot("page2_waiting") && ok;
    h.reply(reportRows(40));
    ok = shot("page2_rows") && ok;
    h.tap(panel + "cal_btn");
    h.tap("datepicker_mc.panel_mc.days_mc.day_4");
    h.reply(R"({"Status":"fail","Msg":"No movements of your chips on this day."})");
    ok = shot("page2_refused") && ok;
    h.tap(panel + "cal_btn");
    h.tap("datepicker_mc.panel_mc.days_mc.day_3");
    h.reply("[]");
    ok = shot("page2_empty_day") && ok;
    h.tap(panel + "close1_btn");

    h.tap("lobby_mc.htp_btn");
    ok = shot("page3_howtoplay") && ok;
    // The cast to a reference throws std::bad_cast if the part is not a ScrollArea.
    dynamic_cast<roulette::ScrollArea&>(h.part(panel + "htpcontainer_mc")).scrollTo(560);
    ok = shot("page3_bets") && ok;
    // Far beyond the content; the picture relies on the scroll area stopping at its end.
    dynamic_cast<roulette::ScrollArea&>(h.part(panel + "htpcontainer_mc")).scrollTo(1e9);
    ok = shot("page3_end") && ok;
    h.tap(panel + "close1_btn");

    h.tap("lobby_mc.profile_btn");
    ok = shot("page4_waiting") && ok;
    h.reply(
        R"({"Status":"OK","userid":"alice","username":"P-77","balance":1300,"mobile":"0123456789"})");
    h.focus(panel + "oldpwd_txt");
    h.type("secret");
    h.blur();
    ok = shot("page4_profile") && ok;
    // Only the old password was filled in, so the page's own check rejects the form and no reply
    // is needed.
    h.tap(panel + "update_btn");
    ok = shot("page4_checked") && ok;
    h.tap(panel + "close1_btn");

    h.tap("lobby_mc.buy_package");
    ok = shot("page5_packages") && ok;
    h.tap(panel + "order_history_btn");
    ok = shot("page6_orders") && ok;
    h.tap(panel + "cal1_btn");
    h.tap("datepicker_mc.panel_mc.days_mc.day_5");
    h.reply(orderRows(12));
    ok = shot("page6_rows") && ok;
    h.tap(panel + "close1_btn");

    h.tap("lobby_mc.pointtrans_btn");
    h.focus(panel + "recpient_txt");
    h.type("p-12");
    h.focus(panel + "chipstrans_txt");
    h.type("50");
    h.blur();
    ok = shot("page7_transfer") && ok;
    h.tap(panel + "send_btn");
    h.reply(
        R"({"Status":"fail","Msg":"You can send at most 1300 chips, the balance you hold right now."})");
    ok = shot("page7_refused") && ok;
    // The refusal left the form filled, so the same transfer goes out again without typing.
    h.tap(panel + "send_btn");
    h.reply(R"({"Status":"OK","Msg":"50 chips have been transferred to P-12.","balance":1250})");
    ok = shot("page7_sent") && ok;
    h.tap(panel + "close2_btn");

    h.tap("lobby_mc.playnow_btn");
    ok = shot("lobby_loading_game") && ok;
    return ok ? 0 : 1;
}
