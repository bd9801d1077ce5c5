// The client as a player meets it, timed: a real window (Xvfb where there is no display), the
// real client under its automation channel against the real server on loopback. Each frame
// figure is printed beside the floor frame of the same window (one full-window texture copy and
// present), the start beside the exec of `roulette --help`, the report beside its HTTP exchange
// alone.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "client/AutomatedClient.h"
#include "client/ChildProcess.h"
#include "client/HttpSession.h"
#include "client/LedgerSeed.h"
#include "client/ProcessProbe.h"
#include "support/TempDir.h"

namespace roulette::bench {
namespace {

constexpr const char* kUser = "Bencher1";
constexpr const char* kPassword = "Secret123";
// Paths of node names from the stage root, as AutomatedClient::find reads them. The date picker
// hangs directly under the root, not under the lobby panel that opens it.
constexpr const char* kLogin = "screens.login.login_mc";
constexpr const char* kLobby = "screens.lobby.lobby_mc";
constexpr const char* kPanel = "screens.lobby.lobby_mc.allwininfo_mc";
constexpr const char* kDays = "datepicker_mc.panel_mc.days_mc";
constexpr const char* kBoard = "screens.game.betBoard";
constexpr const char* kMagnifier = "screens.game.magBox";
// One frame at 60 a second, about 16.67 ms; it sets the pace of the drag.
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kFloorFrames = 60;
constexpr int kStarts = 5;

// The defaults of the command line options. The two program paths come from the build, and an
// empty shots folder means that no snapshots are taken.
struct Settings {
    std::string client = ROULETTE_CLIENT_BINARY;
    std::string server = ROULETTE_SERVER_BINARY;
    int rows = 10000;
    double idleSeconds = 4;
    double dragSeconds = 4;
    std::string shots;
};

// Takes its own copy to sort. With an even count it returns the upper of the two middle values, so
// 1, 2, 3, 4 gives 3; an empty list gives 0.
double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Takes a time on the monotonicMs clock. A time already past returns at once, so a late caller
// catches up.
void sleepUntil(double monotonic) {
    double left = monotonic - monotonicMs();
    if (left > 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(left * 1000)));
    }
}

std::string point(double x, double y) {
    char text[48];
    std::snprintf(text, sizeof text, "%.1f %.1f", x, y);
    return text;
}

// The parts of the run that outlive one client: its folder, the display and the server.
class Bench {
  public:
    // The display has to be there before the first client starts, and startServer sets base_,
    // which the clients and HTTP sessions need. Zero as the last argument of setenv keeps an audio
    // driver the caller has chosen.
    explicit Bench(Settings settings) : settings_(std::move(settings)), dir_(folder_.path()) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        openDisplay();
        startServer();
    }

    // The order matters: preparePlayer creates the account that logIn uses and the date that
    // measureReport picks, and measureStart sets helpPeakMb_, the divisor of the memory lines at
    // the end. One client then goes through login, report and board, so its peak covers them all.
    void run() {
        std::printf("client_bench: DISPLAY=%s%s, SDL_AUDIODRIVER=%s, server %s, %d report rows\n",
                    std::getenv("DISPLAY"), display_ ? " (Xvfb started here)" : "",
                    std::getenv("SDL_AUDIODRIVER"), base_.c_str(), settings_.rows);
        preparePlayer();
        measureStart();
        AutomatedClient client(clientSetup("main"));
        logIn(client);
        measureReport(client);
        measureBoard(client);
        // Read while the client still runs, since the probe works on its pid.
        double peak = ProcessProbe(client.process().pid()).peakRssMb();
        std::printf("\n%-46s %8.1f MB   baseline: roulette --help %.1f MB   ratio %.1f\n",
                    "memory: peak RSS after lobby, report, game, drag", smallWindowPeakMb_,
                    helpPeakMb_, smallWindowPeakMb_ / helpPeakMb_);
        std::printf("%-46s %8.1f MB   baseline: roulette --help %.1f MB   ratio %.1f\n",
                    "  and after the drag at 2048x1200", peak, helpPeakMb_, peak / helpPeakMb_);
        client.quit();
    }

  private:
    void openDisplay() {
        const char* display = std::getenv("DISPLAY");
        // An empty DISPLAY counts as none.
        if (display != nullptr && *display != '\0') {
            return;
        }
        ChildProcess::Options options;
        // With -displayfd 1 Xvfb picks a free display number and writes it to its standard output,
        // which is the pipe read below. The screen has room for the 2048x1200 window used later.
        options.argv = {"Xvfb", "-displayfd",   "1",         "-screen",
                        "0",    "2560x1440x24", "-nolisten", "tcp"};
        options.pipeOutput = true;
        options.errorFile = (dir_ / "xvfb.log").string();
        display_ = std::make_unique<ChildProcess>(options);
        std::optional<std::string> number = display_->readLine(10000);
        if (!number || number->empty()) {
            throw std::runtime_error("Xvfb did not start (is xvfb installed?)");
        }
        setenv("DISPLAY", (":" + *number).c_str(), 1);
    }

    // A long game whose countdown has minutes left, so that the whole run stays in its betting.
    void startServer() {
        std::int64_t now = std::time(nullptr);
        int game = 1000;
        // Lengthens the game until at least 300 seconds of betting are left, taking games to start
        // at multiples of their length since the epoch. With 1000 seconds and now % 1000 at 900,
        // betting has 1000 - 20 - 900 = 80 seconds left, so 1001 is tried next, which moves the
        // remainder.
        while (game - 20 - now % game < 300) {
            ++game;
        }
        ChildProcess::Options options;
        // Port 0 lets the system choose a free port, so the real one is known only from the
        // server's ready line. Betting ends 20 seconds before the game does, the same 20 as in the
        // loop above.
        options.argv = {settings_.server,
                        "--listen",
                        "127.0.0.1:0",
                        "--db",
                        (dir_ / "server.db").string(),
                        "--argon2-cost",
                        "minimum",
                        "--game-seconds",
                        std::to_string(game),
                        "--betting-seconds",
                        std::to_string(game - 20),
                        "--close-seconds",
                        "10"};
        options.pipeOutput = true;
        options.errorFile = (dir_ / "server.log").string();
        server_ = std::make_unique<ChildProcess>(options);
        std::optional<std::string> ready = server_->readLine(10000);
        // The port is what follows the last colon of the line.
        std::size_t colon = ready ? ready->rfind(':') : std::string::npos;
        if (!ready || ready->find("ready on") == std::string::npos || colon == std::string::npos) {
            throw std::runtime_error("the server did not start: " + ready.value_or("no output"));
        }
        base_ = "http://127.0.0.1:" + ready->substr(colon + 1) + "/";
    }

    // Each name gets its own folder and data directory, so the timed starts share no saved state
    // with each other or with the main client.
    AutomatedClient::Setup clientSetup(const std::string& name) {
        std::filesystem::create_directories(dir_ / name);
        return {settings_.client, base_, (dir_ / name / "data").string(), (dir_ / name).string()};
    }

    void shot(AutomatedClient& client, const std::string& name) {
        // Without --shots this does nothing, so callers need no test of their own.
        if (!settings_.shots.empty()) {
            std::filesystem::create_directories(settings_.shots);
            client.run("snapshot " + (std::filesystem::path(settings_.shots) / name).string());
        }
    }

    // The player, and the day of ledger rows that the report will list.
    void preparePlayer() {
        HttpSession http(base_);
        // The reply to the registration is not tested here; it is kept for the error text, because
        // a player that was not created shows up as a failed login.
        auto registered =
            http.post("roulette/registration.php",
                      {{"username", kUser}, {"password", kPassword}, {"mobile", "0123456789"}});
        auto login =
            http.post("roulette/login.php", {{"username", kUser}, {"password", kPassword}});
        // With exceptions off, a body that is not JSON gives a discarded value, which is_object
        // turns down.
        nlohmann::json reply = nlohmann::json::parse(login.body, nullptr, false);
        if (!reply.is_object() || reply.value("Status", "") != "OK") {
            throw std::runtime_error("cannot log in on the server: " + registered.body + " " +
                                     login.body);
        }
        pid_ = reply.value("pid", "");
        std::time_t now = std::time(nullptr);
        // The day is taken in UTC. It is used in three forms: the text that the report request
        // sends, the day number that names the calendar cell, and midnight in milliseconds for the
        // seeded rows.
        std::tm day{};
        gmtime_r(&now, &day);
        char text[16];
        std::strftime(text, sizeof text, "%Y-%m-%d", &day);
        today_ = text;
        todayNumber_ = day.tm_mday;
        day.tm_hour = day.tm_min = day.tm_sec = 0;
        std::int64_t dayStartMs = static_cast<std::int64_t>(timegm(&day)) * 1000;
        // The rows go straight into the database file of the server that is already running. An
        // empty string means success.
        std::string failure =
            LedgerSeed::write((dir_ / "server.db").string(), kUser, settings_.rows, dayStartMs);
        if (!failure.empty()) {
            throw std::runtime_error("cannot seed the report: " + failure);
        }
    }

    void measureStart() {
        std::vector<double> helpMs;
        std::vector<double> helpPeak;
        for (int i = 0; i < kStarts; ++i) {
            ChildProcess help({{settings_.client, "--help"}, {}, false, true, "/dev/null"});
            // Reads the output to its end, so that the program cannot block on a full pipe before
            // it exits.
            while (help.readLine(5000)) {
            }
            ChildProcess::Exit exit = help.wait(5000);
            helpMs.push_back(exit.wallMs);
            // Linux gives the peak in kilobytes, hence the division by 1024.
            helpPeak.push_back(static_cast<double>(exit.peakRssKb) / 1024.0);
        }
        helpPeakMb_ = median(helpPeak);
        std::vector<double> startMs;
        double loginPeak = 0;
        for (int i = 0; i < kStarts; ++i) {
            AutomatedClient client(clientSetup("start" + std::to_string(i)));
            client.run(std::string("await ") + kLogin + " 20000");
            AutomatedClient::Record record = client.frames();
            // Both values have to come from the same monotonic clock: the client reports when its
            // first frame was shown, and startedAtMs was taken just before the fork.
            startMs.push_back(record["first"] - client.process().startedAtMs());
            client.run("wait 500");
            loginPeak = std::max(loginPeak, ProcessProbe(client.process().pid()).peakRssMb());
            // Only the first start is photographed, and only after its time and memory were read,
            // so the snapshot does not count in them.
            if (i == 0) {
                shot(client, "login.png");
            }
            client.quit();
        }
        double start = median(startMs);
        double help = median(helpMs);
        std::printf(
            "\n%-46s %8.1f ms   (min %.1f, %d starts)   baseline: exec to exit of "
            "roulette --help %.1f ms   ratio %.1f\n",
            "start: exec to first frame", start, *std::min_element(startMs.begin(), startMs.end()),
            kStarts, help, start / help);
        std::printf("%-46s %8.1f MB   baseline: roulette --help %.1f MB   ratio %.1f\n",
                    "memory: peak RSS at the login screen", loginPeak, helpPeakMb_,
                    loginPeak / helpPeakMb_);
    }

    void logIn(AutomatedClient& client) {
        // The 20000 given to the client stays below the 30000 that run waits for a reply, so a
        // client that gives up can still answer.
        client.run(std::string("await ") + kLogin + " 20000");
        client.tap(std::string(kLogin) + ".uname_txt");
        client.run(std::string("text ") + kUser);
        client.tap(std::string(kLogin) + ".pwd_txt");
        client.run(std::string("text ") + kPassword);
        // Enter sends the form; the play button of the lobby then shows that the login went
        // through.
        client.run("key Enter");
        client.run(std::string("await ") + kLobby + ".playnow_btn 20000");
    }

    // The report's HTTP exchange made by the benchmark itself: the first one after seeding
    // (the server's caches cold) and the median of the next ones.
    void measureExchange() {
        HttpSession http(base_);
        // The session logs in first, then asks for the report six times over.
        http.post("roulette/login.php", {{"username", kUser}, {"password", kPassword}});
        std::vector<double> totalMs;
        std::vector<double> firstByteMs;
        for (int i = 0; i < 6; ++i) {
            auto reply =
                http.post("roulette/bal_report.php", {{"userid", pid_}, {"rdate", today_}});
            totalMs.push_back(reply.totalMs);
            firstByteMs.push_back(reply.firstByteMs);
            replyMb_ = static_cast<double>(reply.body.size()) / 1e6;
        }
        coldExchangeMs_ = totalMs.front();
        // Leaves out the cold first exchange; of the other five the median is the third in order.
        exchangeMs_ = median({totalMs.begin() + 1, totalMs.end()});
        firstByteMs_ = median({firstByteMs.begin() + 1, firstByteMs.end()});
    }

    // Date pick to rows shown, three times over.
    void measureReport(AutomatedClient& client) {
        // Runs before the client asks for the report, so that the cold exchange is the benchmark's
        // own and the client's picks meet a server that has answered this request before.
        measureExchange();
        client.tap(std::string(kLobby) + ".report_btn");
        client.run(std::string("await ") + kPanel + ".cal_btn");
        std::vector<double> pickMs;
        std::vector<double> bigFrameMs;
        for (int pick = 0; pick < 3; ++pick) {
            client.tap(std::string(kPanel) + ".cal_btn");
            client.run(std::string("await ") + kDays);
            // The cell is located before the clock starts, because centre has the client dump its
            // whole tree to a file.
            AutomatedClient::Point day =
                client.centre(std::string(kDays) + ".day_" + std::to_string(todayNumber_));
            // The figures are dropped: this counts on each read starting a new sample, so that the
            // max read below belongs to this pick.
            client.frames();
            double started = monotonicMs();
            // Tap and await go out together, so the time holds no round trip between them. It ends
            // with the reply to the await, when a report row is in the tree.
            client.runAll(
                {"tap " + point(day.x, day.y),
                 std::string("await ") + kPanel + ".reportcontainer_mc.content.ReportStrip 30000"});
            pickMs.push_back(monotonicMs() - started);
            bigFrameMs.push_back(client.frames()["max"]);
        }
        nlohmann::json shown = client.tree();
        const nlohmann::json* message =
            AutomatedClient::find(shown, std::string(kPanel) + ".report_mess_txt");
        // The message line should be empty when rows are shown. Other text only prints a warning,
        // since the times have been taken by then.
        if (message == nullptr || !message->value("text", "").empty()) {
            std::printf("warning: the report's message line reads '%s'\n",
                        message ? message->value("text", "").c_str() : "?");
        }
        shot(client, "report.png");
        // Closes the panel so that the lobby's play button can be tapped next.
        client.tap(std::string(kPanel) + ".close1_btn");

        double pick = median(pickMs);
        std::printf(
            "\n%-46s %8.1f ms   (picks %.1f, %.1f, %.1f)   baseline: the HTTP exchange alone "
            "%.1f ms   ratio %.1f\n",
            "report: date pick to rows shown", pick, pickMs[0], pickMs[1], pickMs[2], exchangeMs_,
            pick / exchangeMs_);
        std::printf("%-46s %8.1f ms   (picks %.1f, %.1f, %.1f)\n",
                    "  the frame that showed them (wake to present)", median(bigFrameMs),
                    bigFrameMs[0], bigFrameMs[1], bigFrameMs[2]);
        std::printf(
            "%-46s %8.1f ms   first byte after %.1f ms, %.2f MB; the first after "
            "seeding %.1f ms\n",
            "  HTTP exchange alone (the bench's curl)", exchangeMs_, firstByteMs_, replyMb_,
            coldExchangeMs_);
    }

    // One line of the frame table. The record holds what the client measured itself; the other
    // numbers are taken from outside, over the same stretch of time.
    struct FrameRow {
        std::string name;
        AutomatedClient::Record record;
        double seconds = 0;
        double processCpuMs = 0;  // all threads, over the whole sample
        double floorP99 = 0;
    };

    void printHeader() {
        std::printf("\n%-46s %5s %5s %7s %7s %7s %9s %9s %9s %9s\n", "frames (wake-up to present)",
                    "n", "fps", "p50 ms", "p99 ms", "max ms", "main ms/f", "all ms/f", "cpu %core",
                    "p99/floor");
    }

    // Rows without frames or without a length are kept from dividing by zero, but p50, p99, max
    // and cpu must be in the record, since at throws when one is missing. CPU milliseconds per
    // second divided by 10 give percent of one core: 500 ms over 4 seconds is 12.5.
    void print(const FrameRow& row) {
        const auto& r = row.record;
        double n = r.count("n") ? r.at("n") : 0;
        double seconds = row.seconds > 0 ? row.seconds : 1;
        std::printf("%-46s %5.0f %5.1f %7.2f %7.2f %7.2f %9.3f %9.3f %9.2f %9.2f\n",
                    row.name.c_str(), n, n / seconds, r.at("p50"), r.at("p99"), r.at("max"),
                    r.at("cpu"), n > 0 ? row.processCpuMs / n : 0.0,
                    row.processCpuMs / seconds / 10,
                    row.floorP99 > 0 ? r.at("p99") / row.floorP99 : 0.0);
    }

    // Measures the cheapest full-window frame at the present window size. Its p99 is the divisor
    // for the rows that follow, so it has to be taken again after each change of size.
    FrameRow floorRow(AutomatedClient& client, const std::string& size) {
        ProcessProbe probe(client.process().pid());
        double cpu = probe.cpuMs();
        double started = monotonicMs();
        FrameRow row{"floor " + size + " (texture copy + present)", client.floor(kFloorFrames)};
        row.seconds = (monotonicMs() - started) / 1000;
        row.processCpuMs = probe.cpuMs() - cpu;
        row.floorP99 = row.record["p99"];
        // Drops what was counted up to here, so the floor frames stay out of the next sample.
        client.frames();
        return row;
    }

    // The board left alone for a while; the CPU of all the client's threads.
    FrameRow idleRow(AutomatedClient& client, const std::string& name, double floorP99) {
        ProcessProbe probe(client.process().pid());
        // Starts a new sample; whatever the screen did before is not part of the idle time.
        client.frames();
        double cpu = probe.cpuMs();
        double started = monotonicMs();
        // The client sleeps by itself, so no commands wake it during the sample. The reply comes
        // only after the whole wait, so the idle time has to stay below the 30 seconds that run
        // allows.
        client.run("wait " + std::to_string(static_cast<int>(settings_.idleSeconds * 1000)));
        double wall = monotonicMs() - started;
        // Braces evaluate from left to right: the frame figures are read first, then the CPU time.
        return {name, client.frames(), wall / 1000, probe.cpuMs() - cpu, floorP99};
    }

    // A chip spawned at the centre of the board and dragged around it at 60 moves a second.
    FrameRow dragRow(AutomatedClient& client, const std::string& name, double floorP99,
                     const std::string& shotName) {
        const double cx = 525;
        const double cy = 425;
        client.run("press " + point(cx, cy));
        // Three small moves start the drag before anything is measured and leave the pointer at x
        // = 537, which is cx + 12, where the path below begins.
        for (int i = 1; i <= 3; ++i) {
            client.run("move " + point(cx + 4 * i, cy));
            client.run("wait 20");
        }
        if (AutomatedClient::find(client.tree(), kMagnifier) == nullptr) {
            std::printf("warning: the magnifier does not show while the chip is held\n");
        }
        // Comes before the counters are read, so the cost of the snapshot stays out of the sample.
        shot(client, shotName);
        ProcessProbe probe(client.process().pid());
        client.frames();
        double cpu = probe.cpuMs();
        double started = monotonicMs();
        double x = cx;
        double y = cy;
        for (int step = 1; monotonicMs() - started < settings_.dragSeconds * 1000; ++step) {
            // Time along the path in seconds, counted from the step and not from the clock, so
            // each run follows the same points however late a move is.
            double t = step * kFrameMs / 1000;
            // Two sine waves with periods of 2.1 and 1.3 seconds, which meet again only after 27.3
            // seconds, so the default drag of 4 seconds does not repeat its path. x stays within
            // 177 to 897 and y within 300 to 550.
            x = cx + 12 + 360 * std::sin(2 * std::numbers::pi * t / 2.1);
            y = cy + 125 * std::sin(2 * std::numbers::pi * t / 1.3);
            client.run("move " + point(x, y));
            // Each move is due at a time counted from the start, so delays do not add up: step 60
            // is due at 1000 ms even if step 59 was late.
            sleepUntil(started + step * kFrameMs);
        }
        double wall = monotonicMs() - started;
        // Read before the release, so the landing of the chip is not counted as dragging.
        FrameRow row{name, client.frames(), wall / 1000, probe.cpuMs() - cpu, floorP99};
        client.run("release " + point(x, y));
        client.run("wait 300");
        return row;
    }

    // Tells whether a tile of the board whose name begins with pt is in look 2 at the moment of
    // the dump. A board that does not show counts as not pulsing.
    bool pulsing(AutomatedClient& client) {
        nlohmann::json dump = client.tree();
        const nlohmann::json* board = AutomatedClient::find(dump, kBoard);
        if (board == nullptr) {
            return false;
        }
        for (const auto& tile : (*board)["children"]) {
            std::string name = tile["name"];
            if (name.rfind("pt", 0) == 0 && tile["look"] == 2) {
                return true;
            }
        }
        return false;
    }

    void measureBoard(AutomatedClient& client) {
        client.run(std::string("await ") + kLobby + ".playnow_btn");
        client.tap(std::string(kLobby) + ".playnow_btn");
        client.run(std::string("await ") + kBoard + " 20000");
        // Gives the board time to settle before the floor and the first idle sample are taken.
        client.run("wait 1500");
        printHeader();
        FrameRow floorSmall = floorRow(client, "1024x600");
        print(floorSmall);
        if (!pulsing(client)) {
            std::printf("warning: no winning number pulses on the board\n");
        }
        shot(client, "pulse.png");
        print(idleRow(client, "board idle, winning number pulsing", floorSmall.floorP99));

        // A chip that lands ends the pulse; then only the clock ticks.
        client.run("press 236 382");
        // A short drag of 4 units is enough to put the chip down; the waits leave time for the
        // landing before the pulse is looked for again.
        client.run("move 240 382");
        client.run("wait 50");
        client.run("release 240 382");
        client.run("wait 1500");
        if (pulsing(client)) {
            std::printf("warning: the pulse goes on after a chip landed\n");
        }
        shot(client, "clock.png");
        print(idleRow(client, "board idle, only the clock ticking", floorSmall.floorP99));
        print(dragRow(client, "drag a chip, magnifier up, 1024x600", floorSmall.floorP99,
                      "drag.png"));
        // Taken before the window grows: a peak never falls, so later the share of the small
        // window could no longer be told apart.
        smallWindowPeakMb_ = ProcessProbe(client.process().pid()).peakRssMb();

        client.run("window 2048 1200");
        client.run("wait 500");
        // The larger window needs its own floor, because copying and presenting it costs more.
        FrameRow floorLarge = floorRow(client, "2048x1200");
        print(floorLarge);
        print(dragRow(client, "drag a chip, magnifier up, 2048x1200", floorLarge.floorP99,
                      "drag-2048.png"));
        client.run("window 1024 600");
        client.run("wait 300");
    }

    Settings settings_;
    // Declared before the server and the display, so it is destroyed after them: both are stopped
    // while the folder with their logs and the database is still there.
    TempDir folder_;
    // Refers into folder_, which therefore has to be declared first.
    const std::filesystem::path& dir_;
    std::unique_ptr<ChildProcess> display_;
    std::unique_ptr<ChildProcess> server_;
    std::string base_;
    std::string pid_;
    std::string today_;
    int todayNumber_ = 1;
    double helpPeakMb_ = 0;
    double smallWindowPeakMb_ = 0;
    double exchangeMs_ = 0;
    double coldExchangeMs_ = 0;
    double firstByteMs_ = 0;
    double replyMb_ = 0;
};

}  // namespace
}  // namespace roulette::bench

int main(int argc, char** argv) {
    roulette::bench::Settings settings;
    CLI::App cli{"client_bench: the real client in a real window, timed"};
    cli.add_option("--client", settings.client, "the client program")->capture_default_str();
    cli.add_option("--server", settings.server, "the server program")->capture_default_str();
    cli.add_option("--rows", settings.rows, "rows of the balance report")->capture_default_str();
    cli.add_option("--idle-seconds", settings.idleSeconds, "length of each idle sample")
        ->capture_default_str();
    cli.add_option("--drag-seconds", settings.dragSeconds, "length of each drag")
        ->capture_default_str();
    cli.add_option("--shots", settings.shots, "folder for snapshots of the measured screens");
    CLI11_PARSE(cli, argc, argv);
    // Line buffering brings each result out as soon as it is printed, also when the output goes to
    // a file or a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    try {
        // An exception destroys the Bench on its way here, which stops the server and a display
        // started by it before the message is printed.
        roulette::bench::Bench(settings).run();
    } catch (const std::exception& error) {
        std::cerr << "client_bench: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
