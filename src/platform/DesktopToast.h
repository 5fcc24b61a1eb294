// DesktopToast: a short message card over the game (a notification that came due, "copied to
// clipboard"); it hides itself after a few seconds of real time and survives scene changes.
#pragma once
#include <string>

#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace puka {

class DesktopToast final : public Behaviour {
public:
    static constexpr const char* kTemplate = "DesktopToast";

    Text* titleText = nullptr;
    Text* messageText = nullptr;
    float shownSeconds = 4.0f;  // s of real time

    void start() override;
    void dismiss();

    /// Shows a toast with these texts; false when the template cannot be built.
    static bool show(Engine& engine, const std::string& title, const std::string& message);

private:
    Routine hideLater();
};

}  // namespace puka
