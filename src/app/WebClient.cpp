#include "app/WebClient.h"

#include <SDL.h>
#include <emscripten.h>

#include <iostream>

#include "app/AppServices.h"
#include "app/RouletteApp.h"
#include "net/ServerExchange.h"
#include "platform/anim/Animator.h"
#include "platform/anim/SystemRandom.h"
#include "platform/billing/SandboxBillingService.h"
#include "platform/billing/ServerPurchaseSigner.h"
#include "platform/core/UiQueue.h"
#include "platform/display/DeviceEvents.h"
#include "platform/display/LayoutLoader.h"
#include "platform/display/Stage.h"
#include "platform/media/PictureRaster.h"
#include "platform/sdl/AutomationChannel.h"
#include "platform/sdl/FrameStats.h"
#include "platform/sdl/SdlClock.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlLoop.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/storage/SecretStore.h"
#include "platform/web/FetchHttpClient.h"
#include "platform/web/OnlineStatusMonitor.h"
#include "platform/web/PageLifecycle.h"
#include "platform/web/WebReachabilityProbe.h"
#include "platform/web/WebSoundPlayer.h"
#include "platform/web/WebTextInput.h"
#include "platform/widgets/ScrollArea.h"

namespace roulette {

namespace {

// Resolves the oldest command the page is waiting on with its reply line.
EM_JS(void, resolveCommand, (const char* reply), {
    const waiting = Module.rouletteWaiting && Module.rouletteWaiting.shift();
    if (waiting) {
        waiting(UTF8ToString(reply));
    }
});

// The page's size in device pixels: the canvas is drawn at the device's pixel ratio, so the
// pictures and text are rasterised for the phone's own pixels.
EM_JS(int, devicePixelsWide, (), { return Math.round(innerWidth * (devicePixelRatio || 1)); });
EM_JS(int, devicePixelsHigh, (), { return Math.round(innerHeight * (devicePixelRatio || 1)); });

// SDL follows a resize of the page in CSS pixels; the window is then set to device pixels again.
void fitToPage(SDL_Window* window) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    int wide = devicePixelsWide();
    int high = devicePixelsHigh();
    if (wide > 0 && high > 0 && (wide != width || high != height)) {
        SDL_SetWindowSize(window, wide, high);
    }
}

}  // namespace

struct WebClient::Parts {
    Parts(const AppSettings& settings, RendererChoice rendererChoice)
        : window("Roulette", static_cast<int>(Stage::kLayoutWidth),
                 static_cast<int>(Stage::kLayoutHeight), rendererChoice),
          animator(clock),
          renderer(window.renderer(), settings.assetDir + "/art"),
          textInput(stage),
          loop(window, renderer, stage, animator, queue, deviceEvents),
          device([this] { loop.quit(); }),
          layouts(settings.assetDir + "/layout"),
          http(queue),
          exchange(http, settings.serverBase),
          sounds(settings.assetDir + "/sounds"),
          secrets(settings.dataDir),
          networkMonitor(queue),
          billing(stage, queue, SandboxBillingService::Setup{settings.dataDir, {}},
                  std::make_unique<ServerPurchaseSigner>(
                      http, settings.serverBase,
                      [this] { return app ? app->playerid : std::string(); })),
          lifecycle(PageLifecycle::Callbacks{
              [this] { leaveFor(true); }, [this] { leaveFor(false); }, [this] { leavePage(); }}) {
        // The canvas fills the page; each turn fits it again after a resize of the page.
        fitToPage(window.window());
        SDL_StopTextInput();
        stage.setTextInputHost(&textInput);
        loop.setPacedByDisplay(true);
        loop.setFrameStats(&frameStats);
        layouts.registerType("scroll", ScrollArea::layoutFactory(stage, animator));
        layouts.setPictureSizer(PictureRaster::naturalSizes(settings.assetDir + "/art"));
        auto makeProbe = [this](const std::string& url) -> std::unique_ptr<ReachabilityProbe> {
            return std::make_unique<WebReachabilityProbe>(queue, url);
        };
        AppServices services{stage,           animator,     layouts,          exchange,
                             device,          deviceEvents, random,           sounds,
                             secrets,         queue,        settings.dataDir, makeProbe,
                             &networkMonitor, &billing,     &renderer};
        app = std::make_unique<RouletteApp>(std::move(services), settings);
        app->start();
        lifecycle.start();
    }

    ~Parts() {
        lifecycle.stop();
        channel.reset();
        app.reset();
        networkMonitor.stop();
        stage.root().destroyChildren();
    }

    // The page hidden or shown again: what a phone's app going to the background and coming
    // back does. The page may get no further frame while hidden, so what it sends goes now.
    void leaveFor(bool background) {
        loop.setBackground(background);
        queue.runPending();
    }

    // The page is being closed or replaced: the exit notice, run at once.
    void leavePage() {
        loop.beginClose();
        queue.runPending();
    }

    SdlWindow window;
    SdlClock clock;
    Animator animator;
    UiQueue queue;
    DeviceEvents deviceEvents;
    Stage stage;
    SdlRenderer renderer;
    WebTextInput textInput;
    SdlLoop loop;
    SdlDevice device;
    LayoutLoader layouts;
    FetchHttpClient http;
    ServerExchange exchange;
    WebSoundPlayer sounds;
    SecretStore secrets;
    OnlineStatusMonitor networkMonitor;
    // The sandbox store; the page holds no key, the game server signs its purchases.
    SandboxBillingService billing;
    SystemRandom random;
    FrameStats frameStats;
    PageLifecycle lifecycle;
    std::unique_ptr<RouletteApp> app;
    std::unique_ptr<AutomationChannel> channel;
};

WebClient::WebClient(AppSettings settings, RendererChoice rendererChoice) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "roulette: SDL cannot start: " << SDL_GetError() << '\n';
        return;
    }
    parts_ = std::make_unique<Parts>(settings, rendererChoice);
    Parts& parts = *parts_;
    AutomationChannel::Hooks hooks;
    hooks.snapshot = [](const std::string&, std::string& error) {
        error = "the page's pictures come from the browser (a screenshot of the canvas)";
        return false;
    };
    hooks.exitNotice = [&parts] { parts.leavePage(); };
    hooks.quit = [&parts] { parts.loop.quit(); };
    hooks.frames = [&parts] { return parts.frameStats.report(); };
    hooks.requestFrame = [&parts] { parts.loop.requestFrame(); };
    // The page's size decides the canvas's (a test emulates a viewport through DevTools).
    hooks.resize = [](int, int) { return false; };
    parts.channel = std::make_unique<AutomationChannel>(
        parts.stage, parts.animator, parts.queue, parts.deviceEvents, std::move(hooks), replies_);
    parts.frameStats.setPresentListener([&parts] { parts.channel->framePresented(); });
}

WebClient::~WebClient() = default;

bool WebClient::ok() const {
    return parts_ != nullptr && parts_->window.ok();
}

std::optional<int> WebClient::turn() {
    if (!ok() || parts_->loop.quitting()) {
        return std::nullopt;
    }
    SdlLoop& loop = parts_->loop;
    fitToPage(parts_->window.window());
    loop.turn(0);
    handReplies();
    if (loop.quitting()) {
        return std::nullopt;
    }
    return loop.busy() ? 0 : loop.waitTimeoutMs();
}

void WebClient::setWakeHandler(std::function<void()> wake) {
    if (ok()) {
        parts_->queue.setWakeHandler(std::move(wake));
    }
}

void WebClient::command(const std::string& line) {
    if (!ok()) {
        resolveCommand("error: the client did not start");
        return;
    }
    parts_->channel->submit(line);
    handReplies();
}

void WebClient::handReplies() {
    std::string text = replies_.str();
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         end = text.find('\n', start)) {
        resolveCommand(text.substr(start, end - start).c_str());
        start = end + 1;
    }
    if (start > 0) {
        replies_.str(text.substr(start));
        replies_.seekp(0, std::ios::end);
    }
}

}  // namespace roulette
