#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/RouletteApp.h"
#include "harness/FakeDevice.h"
#include "harness/FakeNetworkProbes.h"
#include "harness/FakeTextInput.h"
#include "net/ServerExchange.h"
#include "platform/anim/Animator.h"
#include "platform/core/UiQueue.h"
#include "platform/display/DeviceEvents.h"
#include "platform/display/Key.h"
#include "platform/display/LayoutLoader.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/media/RecordingSoundPlayer.h"
#include "platform/storage/LocalStore.h"
#include "platform/storage/SecretStore.h"
#include "support/FakeHttpClient.h"
#include "support/FixedRandom.h"
#include "support/HeadlessLoop.h"
#include "support/TempDir.h"
#include "support/VirtualClock.h"

namespace roulette {

class StageSnapshot;

// A whole client without a window: the real app on a virtual clock and a headless loop, the
// server behind a FakeHttpClient (or a real client, see Options), its own temporary data dir,
// and sounds, device calls and probes recorded. Parts are named by paths from the current
// screen ("login_mc.login_btn"), else from the stage ("net_conn_lost_mc").
class HeadlessApp {
  public:
    struct Options {
        bool start = true;
        // Another client instead of the fake, made on the harness's UI queue: a
        // CurlHttpClient to a loopback server.
        std::function<std::unique_ptr<HttpClient>(UiQueue&)> makeHttp;
        std::string serverBase = "http://127.0.0.1:8765/";
        // A data dir to use and keep, as a second run of the app on the same device does.
        std::filesystem::path dataDir;
        // Runs before start(): seed stores, adjust the record.
        std::function<void(HeadlessApp&)> beforeStart;
        // The app draws with the snapshot's real renderer, so the magnifier shows the board.
        bool drawsImages = false;
    };

    HeadlessApp();
    explicit HeadlessApp(Options options);
    ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    void start();
    RouletteApp& app() { return *app_; }
    // The visit of the screen showing, which must be a visit of that screen.
    template <class Visit>
    Visit& visit() {
        auto* shown = dynamic_cast<Visit*>(app_->visit());
        if (shown == nullptr) {
            throw std::logic_error("the screen showing is another one");
        }
        return *shown;
    }
    // The game record where it is: with the game screen's visit while one lasts, else in the
    // app record.
    GameRecord& gameRecord();
    // A game screen shows and its betting clock counts.
    bool clockRuns();
    const std::filesystem::path& dataDir() const { return dataDir_; }

    // Before start: leaves a remembered player in the data dir as the app would.
    void rememberPlayer(const std::string& username, const std::string& password);
    // A store of the data dir opened afresh from its file.
    std::unique_ptr<LocalStore> openStore(const std::string& name) const;

    // Acting as the player. Each step then runs what it queued (replies, tasks).
    void tap(const std::string& path);
    void press(const std::string& path);
    void release(const std::string& path);
    void tapAt(double x, double y);
    void focus(const std::string& path);  // as a press on the field does
    void blur();                          // focus taken away
    void type(const std::string& text);   // into the focused field
    // Fills a field as the player does: focus on it, what it holds deleted key by key, the text
    // typed, the focus taken away. Restrict sets, length limits and change handlers see it all.
    void typeInto(const std::string& path, const std::string& text);
    void key(Key key);
    void raise(DeviceEvent event);
    // A network change whose probe then reports.
    void networkChange(bool reachable);
    void advance(double ms);
    void settle();
    // For a real client: runs tasks until done() or the time is up (wall time).
    bool waitUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // The account screens as the player uses them; each ends once the request is out.
    void submitLogin(const std::string& name, const std::string& password);
    // From the login screen: the registration screen opened, its form typed and sent.
    void submitRegistration(const std::string& name, const std::string& password,
                            const std::string& mobile = "0123456789");
    // Against a real server (wall time). Whether the login screen got its answer.
    bool awaitLoginAnswer();
    // Whether the registration was answered; the registration screen stays.
    bool signUp(const std::string& name, const std::string& password);
    // Whether the login was answered and the lobby shows.
    bool logIn(const std::string& name, const std::string& password);

    // The server side, through the FakeHttpClient.
    const FakeHttpClient::Request& lastRequest() const { return http.lastRequest(); }
    // The catalogue path of the last request ("roulette/login.php").
    std::string lastPath() const;
    std::size_t requestCount() const { return http.requestCount(); }
    void reply(const std::string& jsonText);
    void replyTo(std::size_t requestIndex, const std::string& jsonText);
    void failTransport();
    void failSecurity();

    // Reading the screen.
    Node* find(const std::string& path);
    Node& part(const std::string& path);
    TextField& field(const std::string& path);
    std::string text(const std::string& path);
    std::uint32_t color(const std::string& path);
    bool visible(const std::string& path);  // the part and all its containers
    bool enabled(const std::string& path);
    std::vector<std::string> played() const { return sounds.played(); }
    // The stage drawn headless into a PNG file; false where it cannot be drawn.
    bool snapshot(const std::string& pngPath);

    VirtualClock clock;
    UiQueue queue;
    FakeTextInput textInput;
    Stage stage;
    Animator animator{clock};
    HeadlessLoop loop{clock, animator, stage, &queue};
    FakeHttpClient http{queue};
    LayoutLoader layouts;
    FakeDevice device;
    DeviceEvents events;
    FixedRandom random{{0.5}};
    RecordingSoundPlayer sounds;
    FakeNetworkProbes probes;
    std::vector<std::string> layoutErrors;

  private:
    // Removed with everything in it unless the options gave a data dir to keep.
    std::unique_ptr<TempDir> ownDataDir_;
    std::filesystem::path dataDir_;
    Options options_;
    std::unique_ptr<HttpClient> realHttp_;
    std::unique_ptr<SecretStore> secrets_;
    std::unique_ptr<ServerExchange> exchange_;
    std::unique_ptr<RouletteApp> app_;
    std::unique_ptr<StageSnapshot> snapshot_;
    bool started_ = false;
};

}  // namespace roulette
