#include "app/RouletteApp.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <string_view>

#include "app/PlaceholderTable.h"
#include "platform/anim/Animator.h"
#include "platform/display/Device.h"
#include "platform/display/LayoutLoader.h"
#include "platform/display/Node.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/storage/LocalStore.h"
#include "platform/text/Utf8.h"

namespace roulette {

namespace {

constexpr std::array<const char*, 4> kScreenLayouts = {"login", "registration", "lobby", "game"};
constexpr const char* kOverlayLayout = "netoverlay";
constexpr const char* kOverlayName = "net_conn_lost_mc";
constexpr const char* kFocusInKey = "onFocusINFun";
constexpr const char* kFocusOutKey = "onFocusOUTFun";
constexpr const char* kUpperCaseKey = "toUpperCase";
constexpr const char* kLiftUpKey = "SfotKeyBoardActivate";
constexpr const char* kLiftDownKey = "SfotKeyBoardDeactivate";

// The login fields and their backdrop, with where the soft keyboard lift puts them.
struct LiftedPart {
    const char* path;
    double restY;
    double liftedY;
};
constexpr std::array<LiftedPart, 3> kLiftedParts = {{
    {"login_mc.uname_txt", 271.35, 191.35},
    {"login_mc.pwd_txt", 346.4, 266.4},
    {"login_mc.logintxtbg_mc", 270.35, 190.35},
}};
constexpr double kLiftMs = 250;

bool showsOnStage(const Node& node) {
    for (const Node* n = &node; n != nullptr; n = n->parent()) {
        if (!n->visible()) {
            return false;
        }
    }
    return true;
}

}  // namespace

RouletteApp::RouletteApp(AppServices services, AppSettings settings)
    : utils(services.sounds),
      login(*this),
      registration(*this),
      logout(*this),
      lobby(*this),
      game(*this),
      services_(std::move(services)),
      settings_(std::move(settings)) {
    Node& root = services_.stage.root();
    screenHolder_ = &root.addChild(std::make_unique<Node>("screens"));
    std::unique_ptr<Node> overlay = services_.layouts.load(kOverlayLayout);
    overlay->setName(kOverlayName);
    overlay_ = &root.addChild(std::move(overlay));
}

RouletteApp::~RouletteApp() {
    if (monitor) {
        monitor->stop();
    }
    if (services_.networkMonitor != nullptr) {
        services_.networkMonitor->stop();
    }
    DeviceEvents& events = services_.deviceEvents;
    for (DeviceEvent event :
         {DeviceEvent::Background, DeviceEvent::Foreground, DeviceEvent::Exit, DeviceEvent::Back,
          DeviceEvent::Home, DeviceEvent::Menu, DeviceEvent::NetworkChange,
          DeviceEvent::OrientationLandscape, DeviceEvent::OrientationPortrait}) {
        events.remove(event, kActivateKey);
        events.remove(event, kDeactivateKey);
        events.remove(event, kExitKey);
        events.remove(event, "handleKeys");
        events.remove(event, "onNetworkChange");
        events.remove(event, "orientationChangeHandler");
    }
    services_.stage.setFocus(nullptr);
    Node& root = services_.stage.root();
    if (overlay_ != nullptr) {
        root.destroyChild(*overlay_);
    }
    if (screenHolder_ != nullptr) {
        root.destroyChild(*screenHolder_);
    }
}

void RouletteApp::start() {
    services_.device.keepAwake(true);
    subscribeDeviceEvents();
    overlay_->setVisible(false);
    openStores();
    std::optional<RememberedPlayer::Credentials> remembered = login.remembered().load();
    if (!remembered) {
        gotoScreen(kLoginScreen);
        login.loginInit();
        return;
    }
    gotoScreen(kLoginScreen);
    login.loginRemembered(remembered->username, remembered->password);
}

void RouletteApp::subscribeDeviceEvents() {
    DeviceEvents& events = services_.deviceEvents;
    events.add(
        DeviceEvent::OrientationLandscape,
        [this] { orientationChangeHandler(DeviceEvent::OrientationLandscape); },
        "orientationChangeHandler");
    events.add(
        DeviceEvent::OrientationPortrait,
        [this] { orientationChangeHandler(DeviceEvent::OrientationPortrait); },
        "orientationChangeHandler");
    events.add(
        DeviceEvent::Background, [this] { onDeactivate(); }, kDeactivateKey);
    events.add(
        DeviceEvent::Foreground, [this] { onActivate(); }, kActivateKey);
    events.add(
        DeviceEvent::NetworkChange, [this] { onNetworkChange(); }, "onNetworkChange");
    if (services_.networkMonitor != nullptr) {
        services_.networkMonitor->start([this] { onNetworkChange(); });
    }
    logout.attach();
}

void RouletteApp::openStores() {
    credentialsStore_ = std::make_unique<LocalStore>(services_.dataDir, "roulette-vantrel");
    previousBetStore_ = std::make_unique<LocalStore>(services_.dataDir, "roulette-sopb");
    shared = credentialsStore_.get();
    soPrevBet = previousBetStore_.get();
}

Node& RouletteApp::gotoScreen(int n) {
    assert(n >= kLoginScreen && n <= kGameScreen && "no such screen");
    services_.stage.setFocus(nullptr);
    screenOwner_.enter();
    watched_.clear();
    for (auto& tween : liftTweens_) {
        if (tween) {
            tween->stop();
            tween.reset();
        }
    }
    if (Node* old = screenRoot_.get()) {
        screenHolder_->destroyChild(*old);
    }
    std::unique_ptr<Node> built = services_.layouts.load(kScreenLayouts.at(n - 1));
    Node& added = screenHolder_->addChild(std::move(built));
    screenRoot_ = added.ref();
    currentScreen_ = n;
    return added;
}

Node& RouletteApp::screen() {
    Node* root = screenRoot_.get();
    assert(root != nullptr && "no screen shows yet");
    return *root;
}

Node& RouletteApp::netOverlay() {
    return *overlay_;
}

void RouletteApp::watchField(TextField& field) {
    assert(placeholderFor(field.name()) != nullptr && "not a watched field");
    field.onFocusIn([this](Event& e) { onFocusINFun(e); }, kFocusInKey);
    field.onFocusOut([this](Event& e) { onFocusOUTFun(e); }, kFocusOutKey);
    bool known = std::any_of(watched_.begin(), watched_.end(),
                             [&field](const NodeRef& ref) { return ref == &field; });
    if (!known) {
        watched_.push_back(field.ref());
    }
}

void RouletteApp::unwatchField(TextField& field) {
    field.removeListener(EventKind::FocusIn, kFocusInKey);
    field.removeListener(EventKind::FocusOut, kFocusOutKey);
}

void RouletteApp::onFocusINFun(Event& event) {
    auto* field = dynamic_cast<TextField*>(event.currentTarget);
    if (field == nullptr) {
        return;
    }
    if (isPlaceholderText(field->text())) {
        field->setText("");
        field->setColor(kTypedColor);
    }
    const PlaceholderRow* row = placeholderFor(field->name());
    if (row != nullptr && row->password) {
        field->setPassword(true);
    }
}

void RouletteApp::onFocusOUTFun(Event&) {
    for (TextField* field : watchedFieldsShowing()) {
        if (!field->text().empty()) {
            continue;
        }
        const PlaceholderRow* row = placeholderFor(field->name());
        field->setText(std::string(row->placeholder));
        field->setColor(kPlaceholderColor);
        if (row->password) {
            field->setPassword(false);
        }
        return;
    }
}

std::vector<TextField*> RouletteApp::watchedFieldsShowing() {
    std::vector<TextField*> fields;
    for (const NodeRef& ref : watched_) {
        auto* field = dynamic_cast<TextField*>(ref.get());
        if (field != nullptr && showsOnStage(*field)) {
            fields.push_back(field);
        }
    }
    std::stable_sort(fields.begin(), fields.end(), [](TextField* a, TextField* b) {
        return placeholderRank(a->name()) < placeholderRank(b->name());
    });
    return fields;
}

void RouletteApp::toUpperCase(Event& event) {
    auto* field = dynamic_cast<TextField*>(event.currentTarget);
    if (field != nullptr) {
        field->setText(Utf8::upper(field->text()));
    }
}

void RouletteApp::attachUpperCase(TextField& field) {
    field.onChange([this](Event& e) { toUpperCase(e); }, kUpperCaseKey);
}

void RouletteApp::attachSoftKeyboardLift() {
    for (const char* path : {"login_mc.uname_txt", "login_mc.pwd_txt"}) {
        Node& field = screen().get(path);
        field.addListener(
            EventKind::SoftKeyboardActivate, [this](Event& e) { SfotKeyBoardActivate(e); },
            kLiftUpKey);
        field.addListener(
            EventKind::SoftKeyboardDeactivate, [this](Event& e) { SfotKeyBoardDeactivate(e); },
            kLiftDownKey);
    }
}

void RouletteApp::detachSoftKeyboardLift() {
    for (const char* path : {"login_mc.uname_txt", "login_mc.pwd_txt"}) {
        if (Node* field = screen().find(path)) {
            field->removeListener(EventKind::SoftKeyboardActivate, kLiftUpKey);
            field->removeListener(EventKind::SoftKeyboardDeactivate, kLiftDownKey);
        }
    }
}

void RouletteApp::SfotKeyBoardActivate(Event&) {
    glideLoginFields(true);
}

void RouletteApp::SfotKeyBoardDeactivate(Event&) {
    glideLoginFields(false);
}

void RouletteApp::glideLoginFields(bool up) {
    for (std::size_t i = 0; i < kLiftedParts.size(); ++i) {
        const LiftedPart& part = kLiftedParts[i];
        Node* node = screen().find(part.path);
        if (node == nullptr) {
            continue;
        }
        if (liftTweens_[i]) {
            liftTweens_[i]->stop();
        }
        liftTweens_[i] =
            services_.animator.tween(*node, NodeProperty::Y, node->y(),
                                     up ? part.liftedY : part.restY, kLiftMs, Easing::QuadOut);
    }
}

void RouletteApp::orientationChangeHandler(DeviceEvent orientation) {
    if (orientation == DeviceEvent::OrientationLandscape) {
        services_.device.requestLandscape();
    }
}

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
    if (currentScreen_ == kLoginScreen) {
        if (reachable) {
            login.attachEnterKey();
        } else {
            login.detachEnterKey();
        }
    }
    if (monitor) {
        monitor->stop();
    }
}

void RouletteApp::onDeactivate() {
    if (startPurchase) {
        return;
    }
    utils.soundsOn = false;
    services_.device.keepAwake(false);
    logout.logout_fn();
}

void RouletteApp::onActivate() {
    if (startPurchase) {
        return;
    }
    utils.soundsOn = true;
    services_.device.keepAwake(true);
}

}  // namespace roulette
