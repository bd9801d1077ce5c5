/*
 * Builds the real app from fake and recording services and drives it as a player, a server and a
 * device would. Actions go into the stage, the event source or the fake HTTP client and then call
 * settle, which runs one frame without moving the virtual clock, so their effects can be read at
 * once. Time passes on that clock only through advance, while waitUntil waits in wall time for a
 * real client. Parts are looked up by path on each call, so no node is held across a screen
 * change.
 */
#include "harness/HeadlessApp.h"

#include <thread>

#include "account/RememberedPlayer.h"
#include "game/GameScreen.h"
#include "harness/StageSnapshot.h"
#include "platform/media/PictureRaster.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/widgets/ScrollArea.h"

namespace roulette {

HeadlessApp::HeadlessApp() : HeadlessApp(Options{}) {
}

// The members are set up in the order of their declaration: ownDataDir_ and dataDir_ read options
// before the last initializer moves it away. Declaring options_ ahead of them would leave them a
// moved-from path.
HeadlessApp::HeadlessApp(Options options)
    : layouts(std::string(ROULETTE_ASSET_DIR) + "/layout",
              [this](const std::string& message) { layoutErrors.push_back(message); }),
      ownDataDir_(options.dataDir.empty() ? std::make_unique<TempDir>() : nullptr),
      dataDir_(ownDataDir_ ? ownDataDir_->path() : options.dataDir),
      options_(std::move(options)) {
    stage.setTextInputHost(&textInput);
    layouts.registerType("scroll", ScrollArea::layoutFactory(stage, animator));
    layouts.setPictureSizer([](const std::string& picture, double& w, double& h) {
        int width = 0;
        int height = 0;
        if (!PictureRaster::naturalSize(std::string(ROULETTE_ASSET_DIR) + "/art/" + picture, width,
                                        height)) {
            return false;
        }
        w = width;
        h = height;
        return true;
    });
    secrets_ = std::make_unique<SecretStore>(dataDir_);
    if (options_.makeHttp) {
        realHttp_ = options_.makeHttp(queue);
    }
    // With a real client the fake one is never connected to the app, so the reply and fail helpers
    // have no request to act on.
    HttpClient& client = realHttp_ ? *realHttp_ : http;
    exchange_ = std::make_unique<ServerExchange>(client, options_.serverBase);
    AppSettings settings;
    settings.serverBase = options_.serverBase;
    settings.probeUrl = options_.serverBase;
    settings.dataDir = dataDir_.string();
    settings.assetDir = ROULETTE_ASSET_DIR;
    AppServices services{stage,  animator, layouts,   *exchange_, device,   events,
                         random, sounds,   *secrets_, queue,      dataDir_, probes.factory()};
    if (options_.drawsImages) {
        snapshot_ = std::make_unique<StageSnapshot>(std::string(ROULETTE_ASSET_DIR) + "/art");
        // Has to be set before services is moved into the app below.
        services.renderer = snapshot_->renderer();
    }
    app_ = std::make_unique<RouletteApp>(std::move(services), std::move(settings));
    // The app exists by now but has not started, so the callback can reach its record and stores.
    if (options_.beforeStart) {
        options_.beforeStart(*this);
    }
    if (options_.start) {
        start();
    }
}

HeadlessApp::~HeadlessApp() {
    // The app goes first because it refers to the other members and may hold the renderer of
    // snapshot_. Left to the default, members are destroyed in reverse order, and snapshot_ would
    // go before app_.
    app_.reset();
    realHttp_.reset();
    snapshot_.reset();
}

void HeadlessApp::start() {
    // Lets a test or the beforeStart callback start the app itself without a second start doing
    // harm.
    if (started_) {
        return;
    }
    started_ = true;
    app_->start();
    settle();
}

void HeadlessApp::rememberPlayer(const std::string& username, const std::string& password) {
    LocalStore plain(dataDir_, "roulette-vantrel");
    RememberedPlayer(plain, *secrets_).remember(username, password);
}

std::unique_ptr<LocalStore> HeadlessApp::openStore(const std::string& name) const {
    return std::make_unique<LocalStore>(dataDir_, name);
}

void HeadlessApp::tap(const std::string& path) {
    press(path);
    release(path);
}

void HeadlessApp::press(const std::string& path) {
    Rect bounds = part(path).stageBounds();
    stage.pointerDown(bounds.x + bounds.w / 2, bounds.y + bounds.h / 2);
    settle();
}

void HeadlessApp::release(const std::string& path) {
    // Looked up again instead of reusing the press position, since the press may have moved the
    // part. If the press removed it, part throws.
    Rect bounds = part(path).stageBounds();
    stage.pointerUp(bounds.x + bounds.w / 2, bounds.y + bounds.h / 2);
    settle();
}

void HeadlessApp::tapAt(double x, double y) {
    stage.pointerDown(x, y);
    stage.pointerUp(x, y);
    settle();
}

void HeadlessApp::focus(const std::string& path) {
    stage.setFocus(&field(path));
    settle();
}

void HeadlessApp::blur() {
    stage.setFocus(nullptr);
    settle();
}

void HeadlessApp::type(const std::string& text) {
    stage.textInput(text);
    settle();
}

void HeadlessApp::typeInto(const std::string& path, const std::string& text) {
    TextField& target = field(path);
    focus(path);
    // Backspace deletes what lies before the caret, so the caret has to be at the end for the loop
    // to empty the field.
    stage.keyDown(Key::LineEnd);
    // Goes by the size of the text and not by a number of key presses, and stops as soon as a
    // press no longer shortens it, so a field that refuses deletion cannot loop forever.
    for (std::size_t held = target.text().size(); held > 0; held = target.text().size()) {
        stage.keyDown(Key::Backspace);
        if (target.text().size() >= held) {
            break;  // the field keeps it
        }
    }
    type(text);
    blur();
}

void HeadlessApp::submitLogin(const std::string& name, const std::string& password) {
    typeInto("login_mc.uname_txt", name);
    typeInto("login_mc.pwd_txt", password);
    tap("login_mc.login_btn");
}

void HeadlessApp::submitRegistration(const std::string& name, const std::string& password,
                                     const std::string& mobile) {
    tap("login_mc.new_regs_btn");
    typeInto("regs_mc.uname_txt", name);
    typeInto("regs_mc.pwd_txt", password);
    typeInto("regs_mc.mobile_txt", mobile);
    tap("regs_mc.register_btn");
}

bool HeadlessApp::awaitLoginAnswer() {
    return waitUntil(
        [&] { return app().currentScreen() != kLoginScreen || !visible("login_mc.loading_mc"); });
}

bool HeadlessApp::signUp(const std::string& name, const std::string& password) {
    submitRegistration(name, password);
    return waitUntil([&] { return !visible("regs_mc.loading_mc"); });
}

bool HeadlessApp::logIn(const std::string& name, const std::string& password) {
    submitLogin(name, password);
    // False both when no answer came in time and when the answer left the player outside the
    // lobby.
    return awaitLoginAnswer() && app().currentScreen() == kLobbyScreen;
}

void HeadlessApp::key(Key key) {
    stage.keyDown(key);
    settle();
}

void HeadlessApp::raise(DeviceEvent event) {
    events.raise(event);
    settle();
}

void HeadlessApp::networkChange(bool reachable) {
    // The event comes first so that a probe the app starts on it is the newest one. In the other
    // order the report would go to an earlier probe, or throw if there was none.
    events.raise(DeviceEvent::NetworkChange);
    probes.reportLast(reachable);
    settle();
}

void HeadlessApp::advance(double ms) {
    loop.run(ms);
}

void HeadlessApp::settle() {
    loop.frame(0);
}

// Tests done before the deadline on each round, so a condition met by the last settle still counts
// as success. The virtual clock does not move here; timers of the app need advance.
bool HeadlessApp::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    settle();
    while (!done()) {
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return false;
        }
        // Waits for at most 50 ms at a time, or for what is left of the timeout if that is
        // shorter, so conditions that change without a queued task are noticed too.
        queue.waitFor(std::min<std::chrono::steady_clock::duration>(deadline - now,
                                                                    std::chrono::milliseconds(50)));
        settle();
    }
    return true;
}

std::string HeadlessApp::lastPath() const {
    const std::string& url = lastRequest().url;
    // Cuts off the server's base, which ends in a slash by default, so the path starts without
    // one. A URL with another base comes back whole.
    if (url.starts_with(options_.serverBase)) {
        return url.substr(options_.serverBase.size());
    }
    return url;
}

void HeadlessApp::reply(const std::string& jsonText) {
    http.replyToLast(jsonText);
    settle();
}

void HeadlessApp::replyTo(std::size_t requestIndex, const std::string& jsonText) {
    http.reply(requestIndex, jsonText);
    settle();
}

void HeadlessApp::failTransport() {
    http.failTransportOfLast();
    settle();
}

void HeadlessApp::failSecurity() {
    http.failSecurityOfLast();
    settle();
}

// The record changes place when the game screen opens or closes, so fetch it again after a screen
// change instead of keeping the reference.
GameRecord& HeadlessApp::gameRecord() {
    if (auto* game = dynamic_cast<GameScreen*>(app_->visit())) {
        return game->record();
    }
    return *app_;
}

bool HeadlessApp::clockRuns() {
    auto* game = dynamic_cast<GameScreen*>(app_->visit());
    return game != nullptr && game->clockInterval != nullptr;
}

Node* HeadlessApp::find(const std::string& path) {
    // Screen 0 means that none is showing yet, so there is nothing to search but the stage.
    // Otherwise the screen wins over a stage part of the same path.
    if (app_->currentScreen() != 0) {
        if (Node* onScreen = app_->screen().find(path)) {
            return onScreen;
        }
    }
    return stage.root().find(path);
}

// Throws instead of returning null, so a mistyped path or a wrong screen ends the test with both
// named in the message.
Node& HeadlessApp::part(const std::string& path) {
    Node* node = find(path);
    if (node == nullptr) {
        throw std::out_of_range("no part '" + path + "' on screen " +
                                std::to_string(app_->currentScreen()));
    }
    return *node;
}

TextField& HeadlessApp::field(const std::string& path) {
    auto* text = dynamic_cast<TextField*>(&part(path));
    if (text == nullptr) {
        throw std::out_of_range("part '" + path + "' is not a text field");
    }
    return *text;
}

std::string HeadlessApp::text(const std::string& path) {
    return field(path).text();
}

std::uint32_t HeadlessApp::color(const std::string& path) {
    return field(path).color();
}

bool HeadlessApp::visible(const std::string& path) {
    // Walks up to the root, because a part with its own flag set is still unseen inside a hidden
    // container.
    for (Node* node = &part(path); node != nullptr; node = node->parent()) {
        if (!node->visible()) {
            return false;
        }
    }
    return true;
}

bool HeadlessApp::snapshot(const std::string& pngPath) {
    // Made on first use unless drawsImages already did so, and kept for later pictures.
    if (!snapshot_) {
        snapshot_ = std::make_unique<StageSnapshot>(std::string(ROULETTE_ASSET_DIR) + "/art");
    }
    return snapshot_->save(stage, pngPath);
}

bool HeadlessApp::enabled(const std::string& path) {
    // Reads the part's own flag only; unlike visible, it does not look at the containers.
    return part(path).enabled();
}

}  // namespace roulette
