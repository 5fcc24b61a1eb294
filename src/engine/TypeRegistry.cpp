/*
 * Keeps the registered component classes by name and by C++ type, and reads JSON values into their
 * fields. Registration fills a TypeInfo obtained from add, and the finders then hand it out
 * read-only. Plain codecs store their value at once, while an object reference only queues a
 * fix-up in the LoadContext. finish must therefore run after the load's objects exist and while
 * the fields are still at the same addresses. Failures travel as a false result with a message, to
 * which finish adds the place it came from.
 */
#include "engine/TypeRegistry.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace puka {

// Runs the fix-ups in the order they were queued and stops at the first failure; the queue is
// emptied only on success. A fix-up must not call defer, as that would grow the vector being
// walked.
bool LoadContext::finish(std::string& error) {
    for (auto& f : fixups_) {
        // `holder` has moved on since the reference was read, so the one saved with the fix-up
        // becomes the start for relative paths.
        current_ = f.holder;
        // Cleared each time so that one reference's explanation is not reported for a later one.
        why_.clear();
        if (!f.run(*this, error)) {
            // An ambiguous name says more than the field's own "not found".
            if (!why_.empty()) error = why_;
            if (!f.place.empty()) error = f.place + ": " + error;
            return false;
        }
    }
    fixups_.clear();
    return true;
}

// The first entry with the name wins. The pointer leads into the vector, so it holds only until
// another field is added.
const FieldInfo* TypeInfo::field(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}
const MethodInfo* TypeInfo::method(const std::string& n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}
const StaticInfo* TypeInfo::staticField(const std::string& n) const {
    for (auto& s : statics)
        if (s.name == n) return &s;
    return nullptr;
}

// Built on first use, so the static objects that register classes before main can run in any order
// across source files.
TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry registry;
    return registry;
}

// A name added again gets its existing TypeInfo back, with the tables already in it. byName_ owns
// the entry and byType_ only points to it, so both finders return the same object.
TypeInfo& TypeRegistry::add(const std::string& name, std::type_index type) {
    auto& slot = byName_[name];
    if (!slot) slot = std::make_unique<TypeInfo>();
    slot->name = name;
    byType_[type] = slot.get();
    return *slot;
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

// Null means the class was never registered; GameObject::addComponent then falls back on an
// anonymous TypeInfo.
const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* registeredTypeOf(const std::type_info& type) { return TypeRegistry::instance().find(std::type_index(type)); }

// Goes through the classes in name order, and through each class's resets in the order they were
// added.
void TypeRegistry::resetAllStatics() const {
    for (auto& [name, info] : byName_)
        for (auto& reset : info->resetStatics) reset();
}

// ---- codecs ----

bool FieldCodec<int>::load(int& f, const Json& j, LoadContext&, std::string& e) {
    // Checked as a double first: casting an out-of-range number to int is undefined.
    double d = j.is_number() ? j.get<double>() : 0.5;
    // Anything that is not a number became 0.5 above, so it fails the floor test along with real
    // fractions. 3.0 passes and is stored as 3.
    if (d != std::floor(d) || d < INT_MIN || d > INT_MAX) {
        e = "expected a whole number";
        return false;
    }
    f = static_cast<int>(d);
    return true;
}
bool FieldCodec<float>::load(float& f, const Json& j, LoadContext&, std::string& e) {
    // A number too large for a float turns into infinity and is refused here.
    if (!j.is_number() || !std::isfinite(j.get<float>())) { e = "expected a number"; return false; }
    f = j.get<float>();
    return true;
}
bool FieldCodec<bool>::load(bool& f, const Json& j, LoadContext&, std::string& e) {
    if (!j.is_boolean()) { e = "expected true or false"; return false; }
    f = j.get<bool>();
    return true;
}
bool FieldCodec<std::string>::load(std::string& f, const Json& j, LoadContext&, std::string& e) {
    if (!j.is_string()) { e = "expected a text"; return false; }
    f = j.get<std::string>();
    return true;
}

// `out` must have room for `max` values. Elements missing from a shorter array keep what the
// caller put there, which is how optional components get their defaults. On a bad element the ones
// before it are already written, so callers read into a local array first.
static bool numbers(const Json& j, float* out, std::size_t min, std::size_t max, std::string& e) {
    if (!j.is_array() || j.size() < min || j.size() > max) {
        e = "expected an array of " + std::to_string(min) + (min == max ? "" : "-" + std::to_string(max)) + " numbers";
        return false;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number() || !std::isfinite(j[i].get<float>())) { e = "expected numbers"; return false; }
        out[i] = j[i].get<float>();
    }
    return true;
}

bool FieldCodec<Vec2>::load(Vec2& f, const Json& j, LoadContext&, std::string& e) {
    // One number sets both components: 2 gives {2, 2}.
    if (j.is_number() && std::isfinite(j.get<float>())) { f = {j.get<float>(), j.get<float>()}; return true; }
    float v[2]{};
    if (!numbers(j, v, 2, 2, e)) return false;
    f = {v[0], v[1]};
    return true;
}
bool FieldCodec<Vec3>::load(Vec3& f, const Json& j, LoadContext&, std::string& e) {
    // With two numbers, z stays 0.
    float v[3]{0, 0, 0};
    if (!numbers(j, v, 2, 3, e)) return false;
    f = {v[0], v[1], v[2]};
    return true;
}

static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes hex text, with or without '#', or an array of three or four numbers from 0 to 255. Without
// an alpha the colour is opaque.
bool FieldCodec<Color>::load(Color& f, const Json& j, LoadContext&, std::string& e) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        if (s.size() != 6 && s.size() != 8) { e = "expected a colour like \"#rrggbb\" or \"#rrggbbaa\""; return false; }
        std::uint8_t c[4]{0, 0, 0, 255};
        for (std::size_t i = 0; i < s.size() / 2; ++i) {
            int hi = hexDigit(s[2 * i]), lo = hexDigit(s[2 * i + 1]);
            if (hi < 0 || lo < 0) { e = "bad hex digit in colour"; return false; }
            // Two hex digits make one byte: "80" is 8 * 16 + 0 = 128.
            c[i] = static_cast<std::uint8_t>(hi * 16 + lo);
        }
        f = {c[0], c[1], c[2], c[3]};
        return true;
    }
    float v[4]{0, 0, 0, 255};
    if (!numbers(j, v, 3, 4, e)) return false;
    // Checked before the casts below, because converting a float outside the byte's range is
    // undefined. Fractions are cut off: 127.9 becomes 127.
    for (float c : v)
        if (c < 0 || c > 255) { e = "expected colour components from 0 to 255"; return false; }
    f = {static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]), static_cast<std::uint8_t>(v[2]),
         static_cast<std::uint8_t>(v[3])};
    return true;
}

// Shared by the asset types that are held by name. Null clears the name, and the name is stored
// without checking that such an asset exists.
template <class N>
static bool loadName(N& f, const Json& j, std::string& e) {
    if (j.is_null()) { f.name.clear(); return true; }
    if (!j.is_string()) { e = "expected a name"; return false; }
    f.name = j.get<std::string>();
    return true;
}
bool FieldCodec<Sprite>::load(Sprite& f, const Json& j, LoadContext&, std::string& e) { return loadName(f, j, e); }
bool FieldCodec<AudioClip>::load(AudioClip& f, const Json& j, LoadContext&, std::string& e) { return loadName(f, j, e); }
bool FieldCodec<TemplateRef>::load(TemplateRef& f, const Json& j, LoadContext&, std::string& e) { return loadName(f, j, e); }

bool FieldCodec<GameObject*>::load(GameObject*& f, const Json& j, LoadContext& ctx, std::string& e) {
    if (j.is_null()) { f = nullptr; return true; }
    if (!j.is_string()) { e = "expected an object name"; return false; }
    // The named object may not be loaded yet, so the lookup waits for finish. The path is copied,
    // but the field is captured by reference and must not move or be destroyed before then.
    ctx.defer([&f, path = j.get<std::string>()](LoadContext& c, std::string& err) {
        f = c.resolve(path);
        if (!f) err = "no object named \"" + path + "\"";
        return f != nullptr;
    });
    return true;
}

bool parseInt32(const std::string& text, int& out) {
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would make
    // good text fail.
    errno = 0;
    // Read into a wider type so that 2147483648 arrives intact and is then refused by the
    // comparison with INT_MAX.
    long long v = std::strtoll(text.c_str(), &end, 10);
    // Out of range is an error, never a wrapped value.
    if (text.empty() || *end || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

template <>
bool parseStaticText<int>(int& out, const std::string& text) { return parseInt32(text, out); }
template <>
bool parseStaticText<float>(float& out, const std::string& text) {
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    // Empty text needs its own test: strtof leaves `end` at the terminator, just as after a full
    // read. A leftover character, as in "1.5x", fails through *end.
    if (text.empty() || *end) return false;
    out = v;
    return true;
}
template <>
bool parseStaticText<bool>(bool& out, const std::string& text) {
    // Only these exact lower-case words count; for other text, "1" included, `out` keeps its
    // value.
    if (text == "true") out = true;
    else if (text == "false") out = false;
    else return false;
    return true;
}

}  // namespace puka
