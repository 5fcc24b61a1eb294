#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "app/App.h"
#include "platform/DataDir.h"
#include "platform/DesktopIdentity.h"
#ifdef __EMSCRIPTEN__
#include "platform/WebPage.h"
#include "platform/WebShell.h"
#else
#include "platform/DesktopShell.h"
#endif
#include "platform/LogFile.h"
#include "platform/SdlAudio.h"
#include "platform/SdlRenderer.h"
#include "platform/SqlitePrefBackend.h"
#include "platform/SvgRaster.h"
#include "platform/SystemLanguage.h"
#include "platform/SystemClock.h"
#include "platform/Threads.h"
#include "engine/SafeFiles.h"
#include "platform/SaveTransfer.h"
#include "profile/Profile.h"

namespace puka {

namespace {

constexpr int kWindowWidth = 1280, kWindowHeight = 720;  // logical size; the window letterboxes it
constexpr std::uintmax_t kMaxLogBytes = 4 * 1024 * 1024;    // puka.log moves to puka.log.1 whenever it passes this
const char* const kScenes[] = {"Intro", "Menu", "Gameplay"};

/// True when the machine has a GPU render node. Without one, OpenGL is only a software
/// rasteriser (llvmpipe) that costs 90 MB and several times the CPU of SDL's own 2D renderer.
bool hasGpu() {
#ifdef __EMSCRIPTEN__
    return true;  // the browser decides: WebGL where it has it, else SDL's software renderer
#endif
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

/// PREFIX/share/puka beside an installed PREFIX/bin/puka, or empty when not installed that way.
std::string installedAssets() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    auto dir = exe.parent_path().parent_path() / "share" / "puka";
    return std::filesystem::exists(dir / "scenes", ec) ? dir.string() : std::string();
}

std::string findAssets(const Options& o) {
    if (!o.assetsDir.empty()) return o.assetsDir;
    if (const char* env = std::getenv("PUKA_ASSETS")) return env;
    // An installed game finds its assets from any working directory; a build tree its sources'.
    if (auto installed = installedAssets(); !installed.empty()) return installed;
#ifdef PUKA_DEFAULT_ASSETS
    if (std::filesystem::exists(PUKA_DEFAULT_ASSETS)) return PUKA_DEFAULT_ASSETS;
#endif
    return "assets";
}

Status noDisplay(const std::string& why) {
    return Status::failure("cannot open a window (no display?): " + why +
                           "\nRun with --headless for a session without a window.");
}

/// SDL's video drivers that draw into memory only.
bool showsNothing(const std::string& driver) { return driver == "offscreen" || driver == "dummy"; }

/// Whether SDL_VIDEODRIVER (one name or a comma-separated list) names this driver.
bool askedFor(const std::string& driver) {
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!hint) return false;
    std::string list = hint;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        if (SDL_strcasecmp(list.substr(start, end - start).c_str(), driver.c_str()) == 0) return true;
        start = end + 1;
    }
    return false;
}

Status openDisplay(App& app) {
    if (app.options.headless) {
        // Off-screen software rendering: screenshots and benchmarks draw exactly what a window would.
        app.surface = SDL_CreateRGBSurfaceWithFormat(0, kWindowWidth, kWindowHeight, 32, SDL_PIXELFORMAT_RGB888);
        if (!app.surface) return Status::failure(std::string("cannot create the off-screen surface: ") + SDL_GetError());
        app.sdlRenderer = SDL_CreateSoftwareRenderer(app.surface);
    } else {
        bool gpu = hasGpu();
        if (!gpu) {
            // Set before SDL starts, so it never loads OpenGL; environment settings still win.
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
            SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
        }
        // The window's class (X11) and app id (Wayland) name the desktop entry, so a dock shows
        // the window under its launcher; a class set by the player still wins.
        setenv("SDL_VIDEO_X11_WMCLASS", kAppId, 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) return noDisplay(SDL_GetError());
        // Without a display SDL falls back to a driver that shows nothing, and the game would
        // run unseen for ever: only a player who asks for one gets it.
        if (const char* driver = SDL_GetCurrentVideoDriver(); driver && showsNothing(driver) && !askedFor(driver))
            return noDisplay(std::string("SDL found no display and chose its \"") + driver + "\" video driver");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        app.window = SDL_CreateWindow(kAppName, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth, kWindowHeight,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!app.window) return Status::failure(std::string("cannot open a window: ") + SDL_GetError());
        // Without a GPU there is no vsync to wait for (SDL would only imitate it): the frame
        // loop paces itself.
        app.sdlRenderer = SDL_CreateRenderer(app.window, -1, SDL_RENDERER_ACCELERATED | (gpu ? SDL_RENDERER_PRESENTVSYNC : 0));
        if (!app.sdlRenderer) app.sdlRenderer = SDL_CreateRenderer(app.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!app.sdlRenderer) return Status::failure(std::string("cannot create a renderer: ") + SDL_GetError());
    SDL_RenderSetLogicalSize(app.sdlRenderer, kWindowWidth, kWindowHeight);
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    auto renderer = std::make_shared<SdlRenderer>(app.sdlRenderer, app.engine->assetsDir(), app.surface);
    // `partialRedraw: false` in the settings draws every frame whole (measuring the difference).
    renderer->setPartialRedraw(app.engine->settings().getBool("partialRedraw", true));
    app.engine->setRenderer(app.own(renderer));
    return Ok{};
}

/// The splash the intro opens with, on screen as soon as the window is: the player sees the
/// game start while the services and the first scene load (the intro's first frame then draws
/// the same picture from the same raster).
void showSplash(App& app) {
    RenderBackend* r = app.engine->renderer();
    if (!r || app.options.headless || app.options.firstScene != "Intro") return;
    r->begin({0, 0, 0, 255});
    r->drawSprite("splash", {0, 0, kWindowWidth, kWindowHeight}, 0, Color{}, false, 1, FillMethod::Horizontal);
    r->present();
    if (r->showsPicture()) app.firstPictureAt = std::chrono::steady_clock::now();
}

/// The folders the game writes into (its recordings, the cache for the shared picture): a link
/// or a file planted at one of their names is set aside like an unusable file, with the notice,
/// and the game makes its own folder there when it first writes.
void setAsideForeignFolders(App& app) {
    for (const std::string& dir : {app.dataDir + "/replays", app.cacheDir}) {
        struct stat st {};
        if (::lstat(dir.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        auto aside = setAside(dir, wallClockStamp());
        std::string name = dir.substr(dir.find_last_of('/') + 1);
        if (!aside) {
            app.engine->log().error("the folder " + dir + " is not a folder of the game's and could not be set aside: " + aside.error());
            continue;
        }
        app.engine->log().error("the folder " + dir + " was a link or a file; moved to " + *aside);
        app.engine->service<Banners>().notices.push_back("The game's " + name + " folder was not a folder of its own and was set aside as " +
                                      aside->substr(aside->find_last_of('/') + 1) + "; a new one was started.");
    }
}

/// The game's icon on its window (title bar, task switcher, a dock without the desktop entry).
void setWindowIcon(App& app) {
#ifdef __EMSCRIPTEN__
    return;  // the page's favicon is the browser's business
#endif
    if (!app.window) return;
    constexpr int kIconSize = 128;  // px; the window manager scales it to what it shows
    auto svg = readSvg(iconPath(app.engine->assetsDir()));
    SDL_Surface* icon = svg ? rasteriseSvg(*svg, kIconSize, kIconSize) : nullptr;
    if (!icon) {
        app.engine->log().error(std::string("cannot draw the window icon from ") + kIconAsset);
        return;
    }
    SDL_SetWindowIcon(app.window, icon);
    SDL_FreeSurface(icon);
}

Status openStore(App& app) {
    auto dirs = resolveDataDirs(app.options.dataDir);
    if (!dirs) return Status::failure(dirs.error());
    app.dataDir = dirs->data;
    app.cacheDir = dirs->cache;
    auto lock = DataDirLock::acquire(app.dataDir);
    if (!lock) return Status::failure(lock.error());
    app.own(std::make_shared<DataDirLock>(std::move(*lock)));
    // The debug log is for developers: never fill the player's disk, however long the session.
    if (auto logFile = LogFile::open(app.dataDir + "/puka.log", kMaxLogBytes)) {
        auto file = std::make_shared<LogFile>(std::move(*logFile));
        app.own(file);
        app.engine->log().fileSink = [file](const std::string& line) { file->write(line); };
        if (!file->openNote().empty()) app.engine->log().error(file->openNote());
    } else {
        app.engine->log().error(logFile.error());  // the game runs on; the log stays in memory
    }
    setAsideForeignFolders(app);
    // An import cut off by a kill or a power cut is finished (or undone) before a store opens.
    if (auto done = completeImport(app.dataDir); !done) return Status::failure(done.error());
    else if (!done->empty()) app.engine->log().info("saved game: " + *done);
    auto backend = openProfileStore(app.dataDir, app.engine->log(), app.engine->service<Banners>().notices);
    if (!backend) return Status::failure(backend.error());
    app.engine->setPrefs(std::make_unique<PrefStore>(std::move(*backend)));
    return Ok{};
}

Result<std::string> makePrivateDataDir() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "puka-replay-XXXXXX").string();
    if (ec) pattern = "/tmp/puka-replay-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return Result<std::string>::failure("cannot make a folder for the replay: " + pattern);
    return std::string(buf.data());
}

}  // namespace

App::~App() {
    engine.reset();
    owned.clear();
    if (!privateDataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(privateDataDir, ec);
    }
    if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
}

Result<std::unique_ptr<App>> boot(const Options& options) {
    // The game's own handlers end it with a last commit (SDL's would only post a quit event
    // for two of the three signals), whichever SDL part starts first.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    auto app = std::make_unique<App>();
    app->options = options;
    EngineConfig config;
    config.assetsDir = findAssets(options);
    config.seed = options.seeded ? options.seed : static_cast<std::uint64_t>(std::time(nullptr));
    config.backgroundThread = kThreadsAvailable;
    app->engine = std::make_unique<Engine>(config);
    Engine& e = *app->engine;
    auto fail = [](const std::string& m) { return Result<std::unique_ptr<App>>::failure(m); };

    if (auto s = e.settings().load(config.assetsDir + "/settings.json"); !s) return fail(s.error());
    if (!options.settingsFile.empty())
        if (auto s = e.settings().load(options.settingsFile); !s) return fail(s.error());
    for (const auto& w : e.settings().warnings) {
        std::cerr << "puka: " << w << "\n";
        e.log().error("settings: " + w);
    }
    // Broken game data stops the start with a message naming the file, before any profile is touched.
    for (const char* scene : kScenes)
        if (std::filesystem::exists(config.assetsDir + "/scenes/" + scene + ".json"))
            if (auto s = e.validateScene(scene); !s) return fail(s.error());
    if (auto s = e.validateTemplates(); !s) return fail(s.error());
    if (auto s = e.service<KeyBindings>().readFile(config.assetsDir + "/bindings.json"); !s) return fail(s.error());
    if (!options.replay.empty()) {
        // A replay plays on a data folder of its own: the player's profile, leaderboard and
        // replays are never touched, and a game may run on them meanwhile.
        auto dir = makePrivateDataDir();
        if (!dir) return fail(dir.error());
        app->options.dataDir = app->privateDataDir = *dir;
    }
    if (auto s = openStore(*app); !s) return fail(s.error());
    e.log().info("assets from " + config.assetsDir);
    // Comfort settings that act before any scene: keys, motion and the frame rate.
    e.service<KeyBindings>().load(e.prefs());
    e.service<Comfort>().reducedMotion = e.prefs().getInt(keys::kReducedMotion, 0) != 0;
    e.time().frameRateCap = e.prefs().getInt(keys::kFrameSaver, 0) != 0 ? defaults::kSaverFrameRate : 0;

    bool scripted = !options.script.empty() || options.clock.has_value() || options.headless;
    if (scripted) {
        auto clock = std::make_shared<FakeClock>(options.clock ? *options.clock : SystemClock().now());
        app->scriptedClock = app->own(clock);
        e.services().provide<DeviceClock>(clock.get());
        e.frameDrivenClock = clock.get();
    } else {
        e.services().provide<DeviceClock>(app->own(std::make_shared<SystemClock>()));
    }
#ifdef __EMSCRIPTEN__
    e.services().provide<Shell>(app->own(std::make_shared<WebShell>()));
    webAttachEngine(e);
#else
    if (options.script.empty()) e.services().provide<Shell>(app->own(std::make_shared<DesktopShell>()));
#endif
    if (auto s = openDisplay(*app); !s) return fail(s.error());
    showSplash(*app);
    setWindowIcon(*app);
    // The sounds open once the splash is up.
    if (options.headless) {
        e.services().provide<AudioBackend>(app->own(std::make_shared<RecordingAudio>()));
    } else {
        auto audio = std::make_shared<SdlAudio>(config.assetsDir);
        if (audio->ok()) e.services().provide<AudioBackend>(app->own(audio));
    }
    e.renderEveryFrame = !options.headless || options.render;

    // The language picked in the settings; until then the system's, where the game has it.
    std::string lang = e.prefs().getString("language", "");
    if (lang.empty()) lang = preferredLanguage(e.localization().available());
    if (lang.empty()) lang = "en";
    if (auto s = e.localization().setLanguage(lang); !s) {
        e.log().error(s.error());
        if (auto en = e.localization().setLanguage("en"); !en) return fail(en.error());
    }
#ifdef __EMSCRIPTEN__
    if (auto problem = webStorageProblem()) {
        e.log().error("browser storage: " + *problem);
        e.service<Banners>().notices.push_back(e.localization().get("WEB_NO_STORAGE"));
    }
#endif
    registerGameServices(*app);
    registerReplays(*app);
    return app;
}

}  // namespace puka
