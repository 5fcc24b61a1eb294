// Screen-space UI: anchored rectangles, texts, images with fill, buttons, input fields and
// scroll views. A click goes to the topmost shown, interactable button under the pointer.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Behaviour.h"
#include "engine/RenderTypes.h"

namespace puka {

/// Root of a UI tree; its rectangle is the whole logical screen. Higher sortingOrder draws on top.
class Canvas final : public Component {
public:
    int sortingOrder = 0;
};

/// Place of a UI object inside its parent's rectangle: `anchor` picks a point of the parent
/// (0..1 each way, y down), `pos` moves from there in pixels and `pivot` picks the point of
/// this rectangle that sits there. `stretch` fills the parent minus `inset` pixels instead.
class RectTransform final : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 pos;
    Vec2 size{100, 100};
    bool stretch = false;
    float inset = 0;

    /// Screen rectangle, following parents up to the canvas; every scale on the way applies.
    [[nodiscard]] Rect screenRect() const;
    /// The product of this object's scale and its UI parents' scales.
    [[nodiscard]] Vec2 inheritedScale() const;
    /// The rectangle inside its parent's screen rectangle `outer`, under `inherited` (the
    /// parents' scales multiplied): one level of screenRect, for a walk down the hierarchy.
    [[nodiscard]] Rect rectWithin(const Rect& outer, Vec2 inherited) const;

private:
    [[nodiscard]] RectTransform* parentRect() const;
};

class Text final : public Component {
public:
    std::string text;
    int fontSize = 28;
    Color color{255, 255, 255, 255};
    std::string align = "center";  // left, center, right
    bool bold = false;
    /// Phrase key: when set, the text is the current language's phrase and follows language changes.
    std::string phrase;
    [[nodiscard]] TextStyle style() const;
};

class Image final : public Component {
public:
    Sprite sprite;
    Color color;
    float fillAmount = 1;  // 0..1, clamped when drawn
    std::string fillMethod = "horizontal";  // horizontal, vertical, radial
    bool raycastTarget = true;  // blocks clicks to what lies below
};

/// What a button runs: an operation of the method table of a component on `target`.
struct ClickBinding {
    std::string target;  // object path in the scene
    std::string method;
    int arg = 0;
    GameObject* resolved = nullptr;
};

class Button final : public Component {
public:
    bool interactable = true;
    /// Marked in the scene: the panel's primary action, where the focus goes when it opens.
    bool primary = false;
    /// Marked in the scene: a way out of its panel, which Esc / B presses.
    bool closes = false;
    std::vector<ClickBinding> onClick;
    /// Code-wired listeners, run after the scene's bindings.
    std::vector<std::function<void()>> listeners;
    void addListener(std::function<void()> fn) { listeners.push_back(std::move(fn)); }
    /// Runs the bindings and listeners (the engine calls this for a routed click).
    void click();
    [[nodiscard]] bool runs(const std::string& method, const int* arg) const;
};

/// Single-line text entry. The player's text is capped at characterLimit code points, and
/// control characters and invalid UTF-8 are replaced before it is stored.
class InputField final : public Behaviour {
public:
    std::string text;
    std::string placeholder;
    int characterLimit = 64;
    Text* textComponent = nullptr;
    bool focused = false;
    void setText(const std::string& raw);
    void update() override;
};

/// Scrolls its `content` child vertically with the mouse wheel or a drag.
class ScrollRect final : public Behaviour {
public:
    GameObject* content = nullptr;
    float scrollY = 0;     // pixels scrolled from the top
    float contentHeight = 0;  // pixels; 0 = the content's own height
    void scrollBy(float dy);
};

/// Replaces control characters and invalid UTF-8 by U+FFFD and keeps at most `limit` code points.
std::string sanitizeTyped(const std::string& raw, int limit);

}  // namespace puka
