/*
 * Turns the command line into settings, starts SDL and runs the app in one window until its loop
 * ends. runClient() parses the options, fills in defaults, makes the data folder and puts SDL's
 * start and shutdown around runWindow(). runWindow() builds the platform parts as locals, lends
 * them to RouletteApp and takes things down in a set order: automation channel, app, network
 * monitor, then the nodes still on the stage. The exit status is 0 after a normal run, 1 when SDL
 * or the window fails or an exception ends the run, and 2 for a bad command line.
 */
#include "app/ClientMain.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "app/AppServices.h"
#include "app/AppSettings.h"
#include "app/RouletteApp.h"
#include "net/ServerExchange.h"
#include "platform/anim/Animator.h"
#include "platform/anim/SystemRandom.h"
#include "platform/billing/SandboxBillingService.h"
#include "platform/core/UiQueue.h"
#include "platform/display/DeviceEvents.h"
#include "platform/display/LayoutLoader.h"
#include "platform/display/Stage.h"
#include "platform/media/PictureDiskCache.h"
#include "platform/media/PictureRaster.h"
#include "platform/media/RememberedFonts.h"
#include "platform/media/SdlSoundPlayer.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/CurlReachabilityProbe.h"
#include "platform/net/NetlinkReachabilityMonitor.h"
#include "platform/sdl/AutomationChannel.h"
#include "platform/sdl/DeviceKeys.h"
#include "platform/sdl/FloorFrame.h"
#include "platform/sdl/FrameStats.h"
#include "platform/sdl/SdlClock.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlLoop.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlTextInput.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/storage/SecretStore.h"
#include "platform/widgets/ScrollArea.h"

namespace roulette {

namespace {

// An XDG_DATA_HOME that is set but empty counts as unset. With HOME at /home/player the result is
// then /home/player/.local/share/roulette; with no HOME either, the path is relative to the
// current folder.
std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return (std::filesystem::path(xdg) / "roulette").string();
    }
    const char* home = std::getenv("HOME");
    return (std::filesystem::path(home != nullptr ? home : ".") / ".local/share/roulette").string();
}

// Installed, the assets lie beside the program's folder; in the build tree, in the sources.
std::string defaultAssetDir() {
    // The error_code overloads do not throw for a file system failure, so a missing /proc entry or
    // folder just falls through to the source tree's path.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // The dots are folded by text alone, without touching the disk: a program in /usr/bin with
        // ../share/roulette gives /usr/share/roulette.
        const std::filesystem::path installed =
            (program.parent_path() / ROULETTE_ASSETS_FROM_BIN).lexically_normal();
        if (std::filesystem::is_directory(installed / "layout", error)) {
            return installed.string();
        }
    }
    return ROULETTE_ASSET_DIR;
}

// Draws the stage into a surface of the window's output size and writes that. The surface belongs
// to this function and is freed whether or not the write succeeds; error is set just when the
// result is false.
bool savePng(SdlRenderer& renderer, SdlWindow& window, const Stage& stage, const std::string& file,
             std::string& error) {
    int width = 0;
    int height = 0;
    window.outputSize(width, height);
    SDL_Surface* surface = renderer.captureStage(stage, width, height);
    if (surface == nullptr) {
        error = std::string("cannot draw the stage: ") + SDL_GetError();
        return false;
    }
    bool saved = IMG_SavePNG(surface, file.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!saved) {
        error = "cannot write " + file + ": " + IMG_GetError();
    }
    return saved;
}

// Locals die in reverse order, so a part that keeps references is declared after what it refers
// to, as the loop is after the window, the stage and the queue. Keep that in mind when moving a
// line.
int runWindow(const AppSettings& settings, const std::string& sandboxStoreKey, bool automation,
              RendererChoice rendererChoice) {
    SdlWindow window("Roulette", static_cast<int>(Stage::kLayoutWidth),
                     static_cast<int>(Stage::kLayoutHeight), rendererChoice);
    if (!window.ok()) {
        return 1;
    }
    // SDL 2 starts with text input on where there is no screen keyboard; from here on it is left
    // to the stage's text input host set below.
    SDL_StopTextInput();
    SdlClock clock;
    Animator animator(clock);
    UiQueue queue;
    DeviceEvents deviceEvents;
    Stage stage;
    SdlRenderer renderer(window.renderer(), settings.assetDir + "/art");
    // Shared because the lambda is stored as a copyable function, which a unique_ptr capture would
    // not allow; the capture also keeps the cache alive for as long as the renderer may call it.
    // The fonts below are held the same way.
    auto diskPictures = std::make_shared<PictureDiskCache>(std::filesystem::path(settings.dataDir) /
                                                           "picture-cache");
    renderer.pictures().setRasteriser([diskPictures](const std::string& path, int w, int h) {
        return diskPictures->load(path, w, h);
    });
    auto fonts = std::make_shared<RememberedFonts>(std::filesystem::path(settings.dataDir) /
                                                   "font-files.txt");
    renderer.texts().setFontFinder(
        [fonts](const std::string& family, bool bold) { return fonts->find(family, bold); });
    SdlTextInput textInput;
    stage.setTextInputHost(&textInput);
    SdlLoop loop(window, renderer, stage, animator, queue, deviceEvents);
    SdlDevice device([&loop] { loop.quit(); });
    LayoutLoader layouts(settings.assetDir + "/layout");
    // The layout type and the picture sizes are registered before the app is built, since its
    // constructor already loads the overlay's layout.
    layouts.registerType("scroll", ScrollArea::layoutFactory(stage, animator));
    layouts.setPictureSizer(PictureRaster::naturalSizes(settings.assetDir + "/art"));
    CurlHttpClient http(queue);
    ServerExchange exchange(http, settings.serverBase);
    SdlSoundPlayer sounds(std::filesystem::path(settings.assetDir) / "sounds");
    SecretStore secrets(settings.dataDir);
    NetlinkReachabilityMonitor networkMonitor(queue);
    SystemRandom random;

    auto makeProbe = [&queue](const std::string& url) -> std::unique_ptr<ReachabilityProbe> {
        return std::make_unique<CurlReachabilityProbe>(queue, url);
    };
    // Stays null without a sandbox key, which the app takes as a device that has no store billing.
    std::unique_ptr<SandboxBillingService> billing;
    if (!sandboxStoreKey.empty()) {
        billing = std::make_unique<SandboxBillingService>(
            stage, queue, SandboxBillingService::Setup{settings.dataDir, sandboxStoreKey});
    }
    // Filled by position, so the order here must follow the fields of AppServices.
    AppServices services{stage,           animator,      layouts,          exchange,
                         device,          deviceEvents,  random,           sounds,
                         secrets,         queue,         settings.dataDir, makeProbe,
                         &networkMonitor, billing.get(), &renderer};
    // Held by pointer so that it can be ended at a chosen point below, while the platform parts it
    // refers to still live.
    auto app = std::make_unique<RouletteApp>(std::move(services), settings);
    app->start();

    std::unique_ptr<AutomationChannel> channel;
    FrameStats frameStats;
    if (automation) {
        loop.setFrameStats(&frameStats);
        AutomationChannel::Hooks hooks;
        // The hooks refer to locals of this function, so the channel that owns them is ended
        // before those locals go.
        hooks.snapshot = [&](const std::string& file, std::string& error) {
            return savePng(renderer, window, stage, file, error);
        };
        hooks.exitNotice = [&loop] { loop.beginClose(); };
        hooks.quit = [&loop] { loop.quit(); };
        hooks.frames = [&frameStats] { return frameStats.report(); };
        hooks.floor = [&window, &loop, &stage](int count) {
            std::string record =
                FrameStats::describe(FloorFrame::measure(window.renderer(), count));
            // The window now shows the floor's picture, not the last frame.
            stage.damage().addAll();
            loop.requestFrame();
            return record;
        };
        hooks.requestFrame = [&loop] { loop.requestFrame(); };
        // A window manager may refuse or alter the size, so the size actually given is read back
        // and the answer is true only on an exact match.
        hooks.resize = [&window](int width, int height) {
            SDL_SetWindowSize(window.window(), width, height);
            int shownWidth = 0;
            int shownHeight = 0;
            window.size(shownWidth, shownHeight);
            return shownWidth == width && shownHeight == height;
        };
        channel = std::make_unique<AutomationChannel>(stage, animator, queue, deviceEvents,
                                                      std::move(hooks), std::cout);
        // Reaches the channel through the pointer, so it must not fire once the channel is reset;
        // the reset comes after the loop has returned.
        frameStats.setPresentListener([&channel] { channel->framePresented(); });
        channel->listen(std::cin);
    }
    loop.run();
    channel.reset();
    // The app's destructor stops the network monitor and removes its own nodes from the stage, so
    // both must still exist here. Nodes left over after that go with destroyChildren(), before the
    // locals themselves are destroyed.
    app.reset();
    networkMonitor.stop();
    stage.root().destroyChildren();
    return 0;
}

}  // namespace

int runClient(int argc, char** argv) {
    AppSettings settings;
    // Set before parsing, so that --asset-dir can replace it.
    settings.assetDir = defaultAssetDir();
    std::string sandboxStoreKey;
    bool automation = false;
    std::string renderer = "auto";
    CLI::App cli{"Roulette: timed American roulette with virtual chips"};
    cli.add_option("--server", settings.serverBase, "Base address of the game server")
        ->capture_default_str();
    cli.add_option("--store-page", settings.storePage, "The app's page in the app store")
        ->capture_default_str();
    cli.add_option("--probe", settings.probeUrl, "Address the reachability check tries")
        ->capture_default_str();
    cli.add_option("--store-key", settings.storeKey, "Store public key (base64)");
    cli.add_option("--sandbox-store-key", sandboxStoreKey,
                   "Private key (PEM file) of the sandbox store that stands in for the phone's");
    cli.add_option("--data-dir", settings.dataDir,
                   "Where local stores live (default $XDG_DATA_HOME/roulette)");
    cli.add_option("--asset-dir", settings.assetDir,
                   "Layouts, art and sounds (default: ../share/roulette from the program's folder "
                   "when installed, else the source tree's assets)");
    cli.add_option("--renderer", renderer,
                   "software: SDL's software renderer, sending only what changed; gpu: OpenGL; "
                   "auto: OpenGL where a GPU draws it, else software")
        ->check(CLI::IsMember({"auto", "software", "gpu"}))
        ->capture_default_str();
    cli.add_flag("--automation", automation,
                 "Read line commands on standard input and answer on standard output");
    cli.footer(DeviceKeys::kDesktopHelp);
    cli.set_version_flag("--version", std::string("roulette ") + ROULETTE_VERSION);
    // Help and version requests are thrown as CLI::Success, which derives from ParseError. Its
    // handler therefore has to come first, or --help would end as a usage error with status 2.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return cli.exit(done);
    } catch (const CLI::ParseError& error) {
        std::cerr << "roulette: " << error.what() << " (see --help)\n";
        return 2;
    }
    // A --server given alone also becomes the address probed; with --probe given too, each keeps
    // its own value.
    if (cli.count("--probe") == 0 && cli.count("--server") != 0) {
        settings.probeUrl = settings.serverBase;
    }
    if (settings.dataDir.empty()) {
        settings.dataDir = defaultDataDir();
    }
    std::error_code error;
    std::filesystem::create_directories(settings.dataDir, error);
    // A failure is reported but does not end the run.
    if (error) {
        std::cerr << "roulette: cannot make " << settings.dataDir << ": " << error.message()
                  << '\n';
    }

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "roulette: SDL cannot start: " << SDL_GetError() << '\n';
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    // Stays 1 if runWindow() throws, as the handler below only prints the reason.
    int status = 1;
    // A broken asset (a layout without the parts the app needs) ends the run with its reason
    // instead of an abort.
    try {
        // The option check has already limited the name to three values; Auto covers a name that
        // has no match.
        status = runWindow(settings, sandboxStoreKey, automation,
                           rendererChoiceNamed(renderer).value_or(RendererChoice::Auto));
    } catch (const std::exception& error) {
        std::cerr << "roulette: cannot go on: " << error.what() << '\n';
    }
    // The libraries close in the reverse of their start. On both paths the locals of runWindow()
    // are gone by now, so no window or texture outlives SDL.
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return status;
}

}  // namespace roulette
