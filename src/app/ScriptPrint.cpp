// `print WHAT [ARG]`: one table of what a script can print, each writing `EXPR = VALUE`.
#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ScriptRunner.h"
#include "app/ScriptWords.h"
#include "engine/Audio.h"
#include "engine/Query.h"
#include "engine/UI.h"
#include "profile/Profile.h"
#include "replay/ReplayPlayer.h"

namespace puka {

namespace {

std::string prefText(const PrefStore& p, const std::string& key) {
    auto v = p.raw(key);
    if (!v) return "<absent>";
    if (auto* i = std::get_if<std::int32_t>(&*v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&*v)) return formatFloat(*f);
    return std::get<std::string>(*v);
}

/// Every stored key as one JSON object on one line (texts escaped), in key order.
std::string allPrefsText(const PrefStore& p) {
    nlohmann::json all = nlohmann::json::object();
    for (const auto& [key, v] : p.all()) std::visit([&, k = &key](const auto& x) { all[*k] = x; }, v);
    return all.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

/// "Canvas/Panel/Child", or "<none>".
std::string pathOf(const GameObject* o) {
    if (!o) return "<none>";
    std::string path = o->name;
    for (const GameObject* p = o->parent(); p; p = p->parent()) path = p->name + "/" + path;
    return path;
}

std::string join(const std::vector<std::string>& v, const char* sep) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) out += (i ? sep : "") + v[i];
    return out;
}

std::string rectText(const Rect& r) {
    return formatFloat(r.x) + " " + formatFloat(r.y) + " " + formatFloat(r.w) + " " + formatFloat(r.h);
}

/// "music:0.7 ambience:0.5 …": each opened channel's category and the volume it is heard at (to 1 %).
std::string audioLevels(const AudioBackend& a) {
    std::vector<std::string> parts;
    for (int ch : a.channels()) {
        // "effects:0.5", and "effects:0.5@-0.2" for a channel placed off the middle.
        std::string part = std::string(audioCategoryName(*a.channelCategory(ch))) + ":" +
                           formatFloat(std::round(a.masterVolume() * a.channelVolume(ch) * 100) / 100);
        if (float pan = std::round(a.pan(ch) * 100) / 100; pan != 0) part += "@" + formatFloat(pan);
        parts.push_back(part);
    }
    return join(parts, " ");
}

}  // namespace

/// Each subject of `print`: the value it prints, or why it cannot.
struct ScriptPrints {
    using Words = std::vector<std::string>;
    using Value = Result<std::string>;
    using Print = Value (*)(ScriptRunner&, const Words&);
    struct Subject {
        const char* name;
        bool needsArgument;  // `print NAME ARG`; without one the line fails
        Print print;
    };
    static const Subject kSubjects[];

    static Engine& engine(ScriptRunner& s) { return *s.app_.engine; }

    static Value scene(ScriptRunner& s, const Words&) { return engine(s).sceneName(); }
    static Value cues(ScriptRunner& s, const Words&) {
        return join(engine(s).service<CueLog>().take(), " ");
    }
    static Value sounds(ScriptRunner& s, const Words&) { return join(s.takeSounds(), " "); }
    static Value log(ScriptRunner& s, const Words&) { return join(engine(s).log().takeNew(), "\n"); }
    static Value banner(ScriptRunner& s, const Words&) {
        return engine(s).service<Banners>().current();
    }

    /// "print replay": how the watch goes; "print replay speed|frame|end|markers|moments": the
    /// viewer's speed ("2x"), the frames played of the recording's ("120/1440"), its end card's
    /// lines ("GAME OVER | Your time  2.9 s | ...", none before the end), the timeline's markers
    /// ("hit@FRAME skill@FRAME streak@FRAME"), the moments kept to seek from and the seeks that
    /// went from one ("12 kept, 3 seeks from them").
    static Value replay(ScriptRunner& s, const Words& w) {
        if (w.size() == 2) return s.replayState();
        const ReplayPlayer* p = s.watched();
        const std::string what = w.size() == 3 ? w[2] : "";
        if (what == "markers") {
            static const char* const kNames[] = {"hit", "skill", "streak"};
            if (!p) return std::string("none");
            std::vector<std::string> marks;
            for (const RunMarker& m : p->recording().markers)
                marks.push_back(std::string(kNames[static_cast<int>(m.kind)]) + "@" + std::to_string(m.frame));
            return join(marks, " ");
        }
        if (what == "moments") {
            if (!p) return std::string("none");
            return std::to_string(p->momentFrames().size()) + " kept, " + std::to_string(p->seeksFromMoments()) +
                   " seeks from them";
        }
        if (what != "speed" && what != "frame" && what != "end")
            return Value::failure("print replay takes nothing, speed, frame, end, markers or moments");
        if (!p) return std::string("none");
        if (what == "speed") return std::to_string(p->speed()) + "x";
        if (what == "end") return p->endLines().empty() ? std::string("none") : join(p->endLines(), " | ");
        return std::to_string(p->framesPlayed()) + "/" + std::to_string(p->recording().frames);
    }

    static Value prefs(ScriptRunner& s, const Words&) { return allPrefsText(engine(s).prefs()); }
    static Value profile(ScriptRunner& s, const Words&) {
        // Read from the store into the game first, as the menu's start does; a replay still
        // playing is left first, so the player's own store and profile are back.
        Engine& e = engine(s);
        if (s.app_.player && s.app_.player->active()) s.app_.player->stop(e);
        (void)Profile::load(e.prefs());
        std::string text = Profile::savedText();
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    }
    static Value audio(ScriptRunner& s, const Words&) { return audioLevels(engine(s).service<AudioBackend>()); }
    static Value input(ScriptRunner& s, const Words&) {
        return std::to_string(s.tally_.taps) + " taps " + std::to_string(s.tally_.keys) + " keys";
    }
    static Value framerate(ScriptRunner& s, const Words&) {
        return std::to_string(engine(s).time().pacedFrameRate());
    }
    static Value focus(ScriptRunner& s, const Words&) {
        Button* f = engine(s).service<FocusNavigator>().focused(engine(s));
        return f ? f->gameObject().name : "<none>";
    }
    static Value ring(ScriptRunner& s, const Words&) {
        auto r = engine(s).focusRing();
        return r ? rectText(*r) : "<none>";
    }
    /// One of the platform's reports (notifications, leaderboard, ...), or `none` without it.
    static Value report(const std::function<std::string()>& hook, const char* none) {
        return hook ? hook() : none;
    }
    static Value notifications(ScriptRunner& s, const Words&) { return report(s.app_.hooks.notifications, ""); }
    static Value leaderboard(ScriptRunner& s, const Words&) { return report(s.app_.hooks.leaderboard, ""); }
    static Value achievements(ScriptRunner& s, const Words&) { return report(s.app_.hooks.achievements, ""); }
    static Value timers(ScriptRunner& s, const Words&) { return report(s.app_.hooks.timers, "<none>"); }

    static Value drawn(ScriptRunner& s, const Words& w) {
        double x = 0, y = 0;
        if (w.size() != 4 || !script::parseNumber(w[2], x) || !script::parseNumber(w[3], y))
            return Value::failure("print drawn needs X Y");
        return pathOf(engine(s).drawnAt({static_cast<float>(x), static_cast<float>(y)}));
    }
    static Value pref(ScriptRunner& s, const Words& w) { return prefText(engine(s).prefs(), w[2]); }
    static Value staticField(ScriptRunner& s, const Words& w) {
        auto f = queryStatic(w[2]);
        if (!f) return Value::failure(f.error());
        return formatValue(engine(s), *f);
    }
    /// Where that object is on the 1280x720 screen: "X Y W H".
    static Value rect(ScriptRunner& s, const Words& w) {
        auto f = queryField(engine(s), w[2]);
        if (!f) return Value::failure(f.error());
        GameObject* o = objectOf(*f);
        auto* rt = o ? o->getComponent<RectTransform>() : nullptr;
        if (!rt) return Value::failure(w[2] + " has no place on the screen");
        return rectText(rt->screenRect());
    }

    /// CLASS.FIELD, or CLASS.FIELD/Child/Path: an object inside the one the field holds (a hint on a panel).
    static Result<FieldValue> fieldOrInner(Engine& e, const std::string& expr) {
        std::size_t cut = expr.find('/');
        auto v = queryField(e, expr.substr(0, cut));
        if (!v || cut == std::string::npos) return v;
        GameObject* holder = objectOf(*v);
        GameObject* inner = holder ? holder->find(expr.substr(cut + 1)) : nullptr;
        if (!inner) return Result<FieldValue>::failure("no " + expr.substr(cut + 1) + " inside " + expr.substr(0, cut));
        return FieldValue{inner};
    }
    static Value text(ScriptRunner& s, const Words& w) {
        auto f = fieldOrInner(engine(s), w[2]);
        if (!f) return Value::failure(f.error());
        return formatValue(engine(s), *f);
    }
    /// What `show` tells of the object CLASS.FIELD[/Child] names (null when the field holds none).
    template <class Show>
    static Value ofObject(ScriptRunner& s, const std::string& expr, Show show) {
        auto f = fieldOrInner(engine(s), expr);
        if (!f) return Value::failure(f.error());
        return show(objectOf(*f));
    }
    static Value active(ScriptRunner& s, const Words& w) {
        return ofObject(s, w[2], [](GameObject* o) { return std::string(o && o->activeInHierarchy() ? "true" : "false"); });
    }
    static Value interactable(ScriptRunner& s, const Words& w) {
        return ofObject(s, w[2], [](GameObject* o) {
            Button* b = o ? o->getComponent<Button>() : nullptr;
            return std::string(b && b->interactable ? "true" : "false");
        });
    }
    static Value fill(ScriptRunner& s, const Words& w) {
        return ofObject(s, w[2], [](GameObject* o) {
            Image* img = o ? o->getComponent<Image>() : nullptr;
            return img ? formatFloat(img->fillAmount) : std::string();
        });
    }
};

const ScriptPrints::Subject ScriptPrints::kSubjects[] = {
    {"scene", false, scene},
    {"cues", false, cues},
    {"sounds", false, sounds},
    {"log", false, log},
    {"banner", false, banner},
    {"replay", false, replay},
    {"prefs", false, prefs},
    {"profile", false, profile},
    {"audio", false, audio},
    {"input", false, input},
    {"framerate", false, framerate},
    {"focus", false, focus},
    {"ring", false, ring},
    {"notifications", false, notifications},
    {"leaderboard", false, leaderboard},
    {"achievements", false, achievements},
    {"timers", false, timers},
    {"drawn", true, drawn},
    {"pref", true, pref},
    {"static", true, staticField},
    {"rect", true, rect},
    {"text", true, text},
    {"active", true, active},
    {"interactable", true, interactable},
    {"fill", true, fill},
};

Status ScriptRunner::print(const ScriptLine& line) {
    const auto& w = line.words;
    if (w.size() < 2) return Status::failure("print needs something to print");
    const std::string& what = w[1];
    const ScriptPrints::Subject* subject = nullptr;
    for (const auto& s : ScriptPrints::kSubjects)
        if (what == s.name) subject = &s;
    if ((!subject || subject->needsArgument) && w.size() < 3) return Status::failure("print " + what + " needs an argument");
    if (!subject) return Status::failure("unknown print \"" + what + "\"");
    auto value = subject->print(*this, w);
    if (!value) return Status::failure(value.error());
    out_ << line.rest << " = " << *value << "\n";
    return Ok{};
}

}  // namespace puka
