// Field tables of the engine's own components, so scene files can create and wire them.
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Physics.h"
#include "engine/Sprites.h"
#include "engine/UI.h"

namespace puka {

// Loads a click binding in two steps: the shape is checked and the names copied at once, and the
// target is looked up only after the whole load is built, since a button may name an object
// written further down. Codecs specialized here have to stand above the PUKA_REGISTER tables that
// use them, because C++ wants a specialization declared before its first use.
template <>
struct FieldCodec<ClickBinding> {
    static bool load(ClickBinding& f, const Json& j, LoadContext& ctx, std::string& e) {
        // The contains() tests come first because indexing a const JSON object with an absent key
        // is undefined. Keys other than the three named below are ignored.
        if (!j.is_object() || !j.contains("target") || !j.contains("method") || !j["target"].is_string() ||
            !j["method"].is_string()) {
            e = "expected {\"target\": OBJECT, \"method\": OPERATION, \"arg\": N}";
            return false;
        }
        f.target = j["target"].get<std::string>();
        f.method = j["method"].get<std::string>();
        // Without "arg" the binding keeps the value it already had.
        if (j.contains("arg") && !FieldCodec<int>::load(f.arg, j["arg"], ctx, e)) return false;
        // Captures the binding by reference, so the component holding it must stay at the same
        // address until LoadContext::finish has run. An error here fails the load, and the engine
        // then frees the objects it built.
        ctx.defer([&f](LoadContext& c, std::string& err) {
            f.resolved = c.resolve(f.target);
            if (!f.resolved) { err = "click target \"" + f.target + "\" not found"; return false; }
            // One component with the operation is enough. Checking now makes a misspelled
            // operation fail the load instead of a later click.
            for (auto& comp : f.resolved->components())
                if (comp->typeInfo().method(f.method)) return true;
            err = "no operation \"" + f.method + "\" on \"" + f.target + "\"";
            return false;
        });
        return true;
    }
};

// Every key is optional and an absent one keeps the clip's default, but an unknown key is an
// error, so a typing slip cannot pass as a default.
template <>
struct FieldCodec<AnimClip> {
    static bool load(AnimClip& f, const Json& j, LoadContext& ctx, std::string& e) {
        if (!j.is_object()) { e = "expected a clip object"; return false; }
        // Only the codec of the matching key runs. The last arm uses the comma operator to set the
        // message and yield false.
        for (auto& [k, v] : j.items()) {
            bool ok = k == "param" ? FieldCodec<std::string>::load(f.param, v, ctx, e)
                    : k == "when" ? FieldCodec<bool>::load(f.when, v, ctx, e)
                    : k == "property" ? FieldCodec<std::string>::load(f.property, v, ctx, e)
                    : k == "from" ? FieldCodec<float>::load(f.from, v, ctx, e)
                    : k == "to" ? FieldCodec<float>::load(f.to, v, ctx, e)
                    : k == "duration" ? FieldCodec<float>::load(f.duration, v, ctx, e)
                    : k == "loop" ? FieldCodec<bool>::load(f.loop, v, ctx, e)
                    : (e = "unknown clip key \"" + k + "\"", false);
            // Puts the key in front of the message: "lop" gives lop: unknown clip key "lop", and
            // the object builder adds the component's place before that.
            if (!ok) { e = k + ": " + e; return false; }
        }
        return true;
    }
};

template <>
struct FieldCodec<BodyType> {
    // Names match exactly, lower case only; on failure the field keeps its value.
    static bool load(BodyType& f, const Json& j, LoadContext&, std::string& e) {
        std::string s = j.is_string() ? j.get<std::string>() : "";
        if (s == "dynamic") f = BodyType::Dynamic;
        else if (s == "kinematic") f = BodyType::Kinematic;
        else if (s == "static") f = BodyType::Static;
        else { e = "expected \"dynamic\", \"kinematic\" or \"static\""; return false; }
        return true;
    }
    // Gives a default-built FieldValue whatever the body type is.
    static FieldValue read(const BodyType&) { return {}; }
};

template <>
struct FieldCodec<AudioCategory> {
    // Uses the same name table as read(), so a category read out can be loaded again.
    static bool load(AudioCategory& f, const Json& j, LoadContext&, std::string& e) {
        auto c = audioCategoryFromName(j.is_string() ? j.get<std::string>() : "");
        if (!c) { e = "expected \"music\", \"ambience\", \"ui\" or \"effects\""; return false; }
        f = *c;
        return true;
    }
    static FieldValue read(const AudioCategory& f) { return std::string(audioCategoryName(f)); }
};

// In each table the quoted names are the keys scene files may use; the object builder refuses any
// other key. Renaming one breaks the files that use it, while the C++ member can be renamed
// freely.
PUKA_REGISTER(Canvas) { t.field("sortingOrder", &Canvas::sortingOrder); }

PUKA_REGISTER(RectTransform) {
    t.field("anchor", &RectTransform::anchor).field("pivot", &RectTransform::pivot).field("pos", &RectTransform::pos)
        .field("size", &RectTransform::size).field("stretch", &RectTransform::stretch).field("inset", &RectTransform::inset);
}

PUKA_REGISTER(Text) {
    t.field("text", &Text::text).field("fontSize", &Text::fontSize).field("color", &Text::color)
        .field("align", &Text::align).field("bold", &Text::bold).field("phrase", &Text::phrase);
}

PUKA_REGISTER(Image) {
    t.field("sprite", &Image::sprite).field("color", &Image::color).field("fillAmount", &Image::fillAmount)
        .field("fillMethod", &Image::fillMethod).field("raycastTarget", &Image::raycastTarget);
}

PUKA_REGISTER(Button) {
    t.field("interactable", &Button::interactable).field("onClick", &Button::onClick).field("primary", &Button::primary)
        .field("closes", &Button::closes);
}

PUKA_REGISTER(InputField) {
    t.field("text", &InputField::text).field("placeholder", &InputField::placeholder)
        .field("characterLimit", &InputField::characterLimit).field("textComponent", &InputField::textComponent);
}

PUKA_REGISTER(ScrollRect) { t.field("content", &ScrollRect::content).field("contentHeight", &ScrollRect::contentHeight); }

PUKA_REGISTER(Animator) { t.field("clips", &Animator::clips).field("unscaledTime", &Animator::unscaledTime); }

// The category and stream values count only until the first play, which opens the backend channel
// with them; clip, volume, loop and retrigger are read at each play.
PUKA_REGISTER(AudioChannel) {
    t.field("clip", &AudioChannel::clip).field("volume", &AudioChannel::volume).field("loop", &AudioChannel::loop)
        .field("retrigger", &AudioChannel::retrigger).field("stream", &AudioChannel::stream)
        .field("category", &AudioChannel::category);
}

// orthographicSize is a divisor in pixelsPerUnit: 5 gives 720 / 10 = 72 pixels per unit, 2.5 gives
// 144.
PUKA_REGISTER(Camera) { t.field("orthographicSize", &Camera::orthographicSize).field("background", &Camera::background); }

PUKA_REGISTER(SpriteRenderer) {
    t.field("sprite", &SpriteRenderer::sprite).field("color", &SpriteRenderer::color).field("size", &SpriteRenderer::size)
        .field("flipX", &SpriteRenderer::flipX).field("sortingOrder", &SpriteRenderer::sortingOrder);
}

PUKA_REGISTER(SpriteAnimation) {
    t.field("frames", &SpriteAnimation::frames).field("fps", &SpriteAnimation::fps).field("playing", &SpriteAnimation::playing);
}

// The engine attaches a body to the physics only after all fields are loaded and references
// resolved, so it starts from these values.
PUKA_REGISTER(Rigidbody2D) {
    t.field("bodyType", &Rigidbody2D::bodyType).field("gravityScale", &Rigidbody2D::gravityScale)
        .field("mass", &Rigidbody2D::mass).field("freezePositionX", &Rigidbody2D::freezePositionX)
        .field("freezePositionY", &Rigidbody2D::freezePositionY).field("freezeRotation", &Rigidbody2D::freezeRotation);
}

// After loading, badCollider refuses a width or height that is not finite, not above 0 or beyond
// 1e4, and an offset beyond 1e6 either way. Defaults are checked too.
PUKA_REGISTER(BoxCollider2D) {
    t.field("isTrigger", &BoxCollider2D::isTrigger).field("offset", &BoxCollider2D::offset).field("size", &BoxCollider2D::size)
        .field("enabled", &BoxCollider2D::enabled);
}

// The radius has the same limits as a box's sides: 0 is refused, 10000 still passes.
PUKA_REGISTER(CircleCollider2D) {
    t.field("isTrigger", &CircleCollider2D::isTrigger).field("offset", &CircleCollider2D::offset)
        .field("radius", &CircleCollider2D::radius).field("enabled", &CircleCollider2D::enabled);
}

}  // namespace puka
