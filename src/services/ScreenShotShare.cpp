#include "services/ScreenShotShare.h"

#include "engine/Engine.h"
#include "services/ShareSheet.h"

namespace puka {

PUKA_REGISTER(ScreenShotShare) { t.method("Share", &ScreenShotShare::Share); }

void ScreenShotShare::Share() { startRoutine(TakeScreenshotAndShare()); }

Routine ScreenShotShare::TakeScreenshotAndShare() {
    // The capture must follow a completed render, or the picture misses this frame's elements.
    co_await endOfFrame();
    ShareSheet* sheet = engine().services().find<ShareSheet>();
    if (!sheet) co_return;
    std::string folder = sheet->temporaryCachePath();
    if (folder.empty()) co_return;
    std::string path = folder + "/" + kFileName;
    RenderBackend* renderer = engine().renderer();
    if (!renderer) co_return;
    // Headless sessions draw only when asked, so draw this frame now before reading it back.
    if (!engine().renderEveryFrame) engine().render();
    if (!renderer->capturePng(path)) {
        engine().log().error("share: could not write the screenshot " + path);
        co_return;
    }
    Log* log = &engine().log();
    ShareRequest request;
    request.addFile(path)
        .setSubject(kSubject)
        .setText(kText)
        .setUrl(engine().settings().getString("storeUrl"))
        .setCallback([log](ShareResult result, const std::string& target) {
            log->info(std::string("Share result: ") + shareResultText(result) + ", selected app: " + target);
        });
    sheet->open(std::move(request));
}

}  // namespace puka
