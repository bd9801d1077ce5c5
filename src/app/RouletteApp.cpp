/*
 * Holds the app's state and shows one screen at a time, each as a visit with its own layout.
 * start() subscribes to device events, opens the stores and goes to the login screen, signing in
 * the remembered player if there is one. The visits call back through Hosts, which updates the app
 * record and changes screens by way of gotoScreen(), where one visit replaces another. Device
 * events meanwhile drive the logout, the sound and keep-awake state, and the connection overlay,
 * which lives outside the visits and so survives a change of screen.
 */
#include "app/RouletteApp.h"

#include <array>
#include <cassert>

#include "account/AccountHost.h"
#include "account/LoginScreen.h"
#include "account/RegistrationScreen.h"
#include "game/GameData.h"
#include "game/GameHost.h"
#include "game/GameScreen.h"
#include "lobby/LobbyHost.h"
#include "lobby/LobbyScreen.h"
#include "platform/display/Device.h"
#include "platform/display/LayoutLoader.h"
#include "platform/display/Node.h"
#include "platform/display/Stage.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/storage/LocalStore.h"

namespace roulette {

namespace {

// Indexed by screen number less one, so the order must follow the screen constants: registration
// is screen 2 and entry 1.
constexpr std::array<const char*, 4> kScreenLayouts = {"login", "registration", "lobby", "game"};
constexpr const char* kOverlayLayout = "netoverlay";
constexpr const char* kOverlayName = "net_conn_lost_mc";

}  // namespace

// What the visits and the app-long flows may ask of the app, and nothing more.
class RouletteApp::Hosts : public AccountHost,
                           public LogoutHost,
                           public LobbyHost,
                           public GameHost,
                           public PackagesHost {
  public:
    explicit Hosts(RouletteApp& app) : app_(app) {}

    void playSound(std::string_view sound) override { app_.utils.playSound(sound); }
    void stopSounds() override { app_.utils.stopAll(); }
    bool soundsOn() const override { return app_.utils.soundsOn; }
    void setSoundsOn(bool on) override { app_.utils.soundsOn = on; }
    std::string username() const override { return app_.username; }
    std::string playerid() const override { return app_.playerid; }
    double chips() const override { return app_.chips; }
    void setChips(double chips) override { app_.chips = chips; }

    // The account screens.
    void openStorePage() override { app_.services_.device.openUrl(app_.settings_.storePage); }
    std::string versionNo() const override { return app_.version_no; }
    void clearPreviousBet() override {
        LocalStore* store = app_.soPrevBet;
        // The pointer is null until openStores() has run, and a store with nothing in it is
        // neither cleared nor flushed.
        if (store != nullptr && !store->contents().empty()) {
            store->clear();
            store->flush();
        }
    }
    // The numbers go to 0, not to the kNone that chips and mobile start with. The playerid is not
    // touched here; the next signedIn() overwrites it.
    void forgetIdentity() override {
        app_.username = "";
        app_.pass = "";
        app_.chips = 0;
        app_.uid = 0;
        app_.mobile = 0;
        app_.distributorID = "";
    }
    // The password is kept because signedIn() stores it once the server has accepted the login.
    // Raising the login count disarms an older logout: one sent at count 2 finds 3 when its
    // confirmation arrives, and the app stays open.
    void loginSent(const std::string& username, const std::string& password) override {
        app_.isLogoutClicked = false;
        app_.username = username;
        app_.pass = password;
        app_.logout_.loginSent();
    }
    void signedIn(const LoginIdentity& identity) override {
        // The name from the reply replaces the typed one before it is remembered, so the store
        // holds the server's form of it.
        app_.username = identity.username;
        app_.remembered().remember(app_.username, app_.pass);
        app_.playerid = identity.playerid;
        app_.chips = identity.chips;
        app_.uid = toUnsigned(identity.uid);
        app_.distributorID = identity.distributorID;
        app_.mobile = identity.mobile;
        // Has to stay last: it ends the login visit, and identity may not outlive that.
        app_.showLobby();
    }
    void showRegistration() override { app_.showRegistration(); }
    void backToLogin() override { app_.backToLogin(); }

    // The logout.
    bool logoutClicked() const override { return app_.isLogoutClicked; }
    void setLogoutClicked(bool clicked) override { app_.isLogoutClicked = clicked; }
    void showLoginAfterLogout() override {
        // Forgotten first, so the next start() finds no player and shows the plain login screen.
        app_.remembered().forget();
        app_.showLogin();
    }
    // Once these are cut, going to the background while the app exits no longer sends another
    // logout through onDeactivate().
    void stopLifecycleNotices() override {
        app_.activate_.disconnect();
        app_.deactivate_.disconnect();
    }

    // The lobby.
    void passwordChanged(const std::string& password) override {
        app_.pass = password;
        // Stored at once, so that the next start signs in with the new password and not the old
        // one.
        app_.remembered().remember(app_.username, password);
    }
    void logOut(Event& event) override { app_.logout_.onLogoutFun(event); }
    void enterGame(const GameData& data) override { app_.enterGame(data); }
    PackagesPage& packages() override { return app_.packages_; }

    // The game.
    LocalStore* previousBetStore() override { return app_.soPrevBet; }
    void backToLobby(const std::string& message) override { app_.showLobby(message); }
    // Assigns only the GameRecord base of the app, so identity, balance and stores keep their
    // values.
    void keepGameRecord(GameRecord record) override {
        static_cast<GameRecord&>(app_) = std::move(record);
    }

    // The store purchases.
    BillingService* billing() override { return app_.services_.billing; }
    std::string storeKey() const override { return app_.settings_.storeKey; }
    // Null while another screen or none shows, so a caller has to test it at each use and not hold
    // on to it across a change of screen.
    LobbyScreen* lobby() override { return dynamic_cast<LobbyScreen*>(app_.visit_.get()); }

  private:
    RouletteApp& app_;
};

// The hosts object only stores a reference here, so it may be made while the app is still being
// built; it has to exist before the logout and the packages page, which both take it.
RouletteApp::RouletteApp(AppServices services, AppSettings settings)
    : utils(services.sounds),
      services_(std::move(services)),
      settings_(std::move(settings)),
      hosts_(std::make_unique<Hosts>(*this)),
      logout_(services_.exchange, services_.device, services_.deviceEvents, *hosts_),
      packages_(services_.exchange, *hosts_) {
    Node& root = services_.stage.root();
    screenHolder_ = &root.addChild(std::make_unique<Node>("screens"));
    std::unique_ptr<Node> overlay = services_.layouts.load(kOverlayLayout);
    overlay->setName(kOverlayName);
    // Added after the screen holder, inside which every visit is built, so changing screens leaves
    // the overlay's place among the root's children alone.
    overlay_ = &root.addChild(std::move(overlay));
}

// The probe and the network monitor stop first because their callbacks capture this object. Focus
// is dropped before the visit that may own the focused field, and the visit goes before the holder
// it was built in.
RouletteApp::~RouletteApp() {
    if (monitor) {
        monitor->stop();
    }
    if (services_.networkMonitor != nullptr) {
        services_.networkMonitor->stop();
    }
    services_.stage.setFocus(nullptr);
    visit_.reset();
    Node& root = services_.stage.root();
    root.destroyChild(*overlay_);
    root.destroyChild(*screenHolder_);
}

void RouletteApp::start() {
    services_.device.keepAwake(true);
    subscribeDeviceEvents();
    overlay_->setVisible(false);
    // Must come before remembered(), which dereferences the store pointers set here.
    openStores();
    std::optional<RememberedPlayer::Credentials> remembered = this->remembered().load();
    if (!remembered) {
        showLogin();
        return;
    }
    gotoScreen(kLoginScreen);
    static_cast<LoginScreen&>(*visit_).loginRemembered(remembered->username, remembered->password);
}

void RouletteApp::subscribeDeviceEvents() {
    DeviceEvents& events = services_.deviceEvents;
    for (DeviceEvent orientation :
         {DeviceEvent::OrientationLandscape, DeviceEvent::OrientationPortrait}) {
        deviceEvents_.push_back(events.connect(
            orientation, [this, orientation] { orientationChangeHandler(orientation); }));
    }
    // These two connections have members of their own because stopLifecycleNotices() cuts them
    // while the rest stay.
    deactivate_ = events.connect(DeviceEvent::Background, [this] { onDeactivate(); });
    activate_ = events.connect(DeviceEvent::Foreground, [this] { onActivate(); });
    deviceEvents_.push_back(
        events.connect(DeviceEvent::NetworkChange, [this] { onNetworkChange(); }));
    // A network change can come as a device event or from the monitor; both lead to the same
    // check.
    if (services_.networkMonitor != nullptr) {
        services_.networkMonitor->start([this] { onNetworkChange(); });
    }
    logout_.attach();
}

void RouletteApp::openStores() {
    credentialsStore_ = std::make_unique<LocalStore>(services_.dataDir, "roulette-vantrel");
    previousBetStore_ = std::make_unique<LocalStore>(services_.dataDir, "roulette-sopb");
    // The app record gets plain pointers; the unique_ptr members keep ownership.
    shared = credentialsStore_.get();
    soPrevBet = previousBetStore_.get();
}

RememberedPlayer RouletteApp::remembered() {
    return RememberedPlayer(*shared, services_.secrets);
}

VisitServices RouletteApp::visitServices() {
    return {services_.stage, services_.animator, services_.layouts, services_.exchange};
}

// The visit left ends before the next is built: its handlers, timers, tweens and replies with
// it, and the game record is back in the app record.
Node& RouletteApp::gotoScreen(int n) {
    assert(n >= kLoginScreen && n <= kGameScreen && "no such screen");
    services_.stage.setFocus(nullptr);
    // When the change was asked for from inside a visit, that visit is destroyed here while its
    // handler is still on the stack, so the handler must touch none of its members afterwards.
    visit_.reset();
    currentScreen_ = n;
    std::unique_ptr<Node> layout = services_.layouts.load(kScreenLayouts.at(n - 1));
    Hosts& hosts = *hosts_;
    switch (n) {
        case kLoginScreen:
            visit_ = std::make_unique<LoginScreen>(*screenHolder_, std::move(layout),
                                                   visitServices(), hosts);
            break;
        case kRegistrationScreen:
            visit_ = std::make_unique<RegistrationScreen>(*screenHolder_, std::move(layout),
                                                          visitServices(), hosts);
            break;
        case kLobbyScreen:
            visit_ = std::make_unique<LobbyScreen>(*screenHolder_, std::move(layout),
                                                   visitServices(), hosts);
            break;
        // Only the game screen is left: at() above throws for a number outside 1 to 4, even where
        // the assert is compiled out. Its record is current because the old visit has already
        // ended.
        default:
            visit_ =
                std::make_unique<GameScreen>(*screenHolder_, std::move(layout), visitServices(),
                                             GameServices{services_.random, services_.renderer},
                                             hosts, static_cast<const GameRecord&>(*this));
            break;
    }
    return visit_->root();
}

void RouletteApp::showLogin() {
    gotoScreen(kLoginScreen);
    // The cast holds because gotoScreen() has just built this type; the other functions that show
    // a screen rely on the same.
    static_cast<LoginScreen&>(*visit_).loginInit();
}

void RouletteApp::backToLogin() {
    gotoScreen(kLoginScreen);
    static_cast<LoginScreen&>(*visit_).prepareScreen();
}

void RouletteApp::showRegistration() {
    gotoScreen(kRegistrationScreen);
    static_cast<RegistrationScreen&>(*visit_).prepareScreen();
}

// The message is read after the old visit has ended, so it must not be stored in that visit. The
// same goes for the data passed to enterGame().
void RouletteApp::showLobby(const std::string& message) {
    gotoScreen(kLobbyScreen);
    auto& lobby = static_cast<LobbyScreen&>(*visit_);
    lobby.lobbyInit();
    if (!message.empty()) {
        lobby.showMessage(message);
    }
}

void RouletteApp::enterGame(const GameData& data) {
    gotoScreen(kGameScreen);
    static_cast<GameScreen&>(*visit_).enterGame(data);
}

Node& RouletteApp::screen() {
    assert(visit_ != nullptr && "no screen shows yet");
    return visit_->root();
}

Node& RouletteApp::netOverlay() {
    return *overlay_;
}

void RouletteApp::orientationChangeHandler(DeviceEvent orientation) {
    if (orientation == DeviceEvent::OrientationLandscape) {
        services_.device.requestLandscape();
    }
}

// A new change replaces a check still under way, so a late answer about the old network cannot set
// the overlay. Without a probe factory no check is made and the overlay stays as it is.
void RouletteApp::onNetworkChange() {
    if (monitor) {
        monitor->stop();
        monitor.reset();
    }
    if (!services_.makeProbe) {
        return;
    }
    monitor = services_.makeProbe(settings_.probeUrl);
    if (monitor) {
        monitor->start([this](bool reachable) { netConnectivity(reachable); });
    }
}

void RouletteApp::netConnectivity(bool reachable) {
    overlay_->setVisible(!reachable);
    if (visit_) {
        visit_->reachabilityChanged(reachable);
    }
    if (monitor) {
        // Stopped but not destroyed: this call comes from the callback given to the probe, and
        // freeing the probe would pull that away while it runs. The next network change or the
        // app's end frees it.
        monitor->stop();
    }
}

// While startPurchase is set, leaving for the background neither mutes the app nor logs the player
// out, and onActivate() skips its part too.
void RouletteApp::onDeactivate() {
    if (packages_.startPurchase) {
        return;
    }
    utils.soundsOn = false;
    services_.device.keepAwake(false);
    // Once the server confirms, the app ends unless isLogoutClicked is set or a login has been
    // sent since. The flag starts out true, so going to the background before the first login does
    // not close the app.
    logout_.logout_fn();
}

// Turns sound and keep-awake on again, but does not take back the logout already sent.
void RouletteApp::onActivate() {
    if (packages_.startPurchase) {
        return;
    }
    utils.soundsOn = true;
    services_.device.keepAwake(true);
}

}  // namespace roulette
