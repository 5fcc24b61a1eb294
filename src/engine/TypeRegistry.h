// The per-class field and method tables: scene files set fields through them, and buttons,
// delayed calls by name and scripts all run operations through the same method table.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Assets.h"
#include "engine/Object.h"

namespace puka {

using Json = nlohmann::json;

/// A field read back for scripts and tests.
using FieldValue = std::variant<std::monostate, int, float, bool, std::string, GameObject*, Component*>;

/// Collects reference fix-ups while a scene or template is loaded; references are resolved
/// once every object of the load exists, by a path relative to the object holding the field
/// ("./Child", "../Sibling"), a path from a name ("HUD/CoinIcon") or a bare name, and a name
/// that matches more than one object of the load is an error rather than the first of them.
class LoadContext {
public:
    /// Finds the one object `path` names for a reference held by `holder`; when there is no
    /// single match it returns nullptr and may say why in `why` (two objects share a name).
    using Resolver = std::function<GameObject*(GameObject* holder, const std::string& path, std::string& why)>;
    explicit LoadContext(Resolver resolve) : resolve_(std::move(resolve)) {}
    void defer(std::function<bool(LoadContext&, std::string& error)> fixup) {
        fixups_.push_back({where, holder, std::move(fixup)});
    }
    GameObject* resolve(const std::string& path) { return resolve_(current_, path, why_); }
    /// Runs every fix-up; the first failure is returned as a message, after the place it came from.
    bool finish(std::string& error);
    /// The file and place being read ("Menu.json: objects[2](Play).components[1].onClick"), so a
    /// reference that resolves to nothing later is reported where it was written.
    std::string where;
    /// The object whose component is being read: relative references start from it.
    GameObject* holder = nullptr;

private:
    struct Fixup {
        std::string place;
        GameObject* holder;
        std::function<bool(LoadContext&, std::string&)> run;
    };
    Resolver resolve_;
    std::vector<Fixup> fixups_;
    GameObject* current_ = nullptr;
    std::string why_;
};

struct FieldInfo {
    std::string name;
    std::function<bool(Component&, const Json&, LoadContext&, std::string& error)> load;
    /// Reads element `index` of a list field (index ignored for single values).
    std::function<FieldValue(Component&, int index)> read;
};

struct MethodInfo {
    std::string name;
    std::function<void(Component&, int arg)> call;
    bool takesInt = false;
};

/// A process-wide (static) field of a class, reachable by scripts as CLASS.FIELD[i].
struct StaticInfo {
    std::string name;
    int count = 1;  // elements: 1 for a scalar, the extent of an array
    std::function<FieldValue(int index)> read;
    std::function<bool(int index, const std::string& text)> write;
};

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<StaticInfo> statics;
    std::vector<std::function<void()>> resetStatics;  // run when an engine boots, so tests start clean
    /// Sets a component of this class to the state of another (every member, through the class's
    /// own copy assignment); null for a class that cannot be copied, which no snapshot can hold.
    void (*copyState)(Component& to, const Component& from) = nullptr;

    [[nodiscard]] const FieldInfo* field(const std::string& n) const;
    [[nodiscard]] const MethodInfo* method(const std::string& n) const;
    [[nodiscard]] const StaticInfo* staticField(const std::string& n) const;
};

class TypeRegistry {
public:
    static TypeRegistry& instance();
    TypeInfo& add(const std::string& name, std::type_index type);
    [[nodiscard]] const TypeInfo* find(const std::string& name) const;
    [[nodiscard]] const TypeInfo* find(std::type_index type) const;
    void resetAllStatics() const;
    /// Every registered type, by name (a fixed order: recordings list statics in it).
    [[nodiscard]] const std::map<std::string, std::unique_ptr<TypeInfo>>& types() const { return byName_; }

private:
    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

// ---- field codecs: how each field type is read from JSON and shown to scripts ----

template <class T, class = void>
struct FieldCodec;

template <>
struct FieldCodec<int> {
    static bool load(int& f, const Json& j, LoadContext&, std::string& e);
    static FieldValue read(const int& f) { return f; }
};
template <>
struct FieldCodec<float> {
    static bool load(float& f, const Json& j, LoadContext&, std::string& e);
    static FieldValue read(const float& f) { return f; }
};
template <>
struct FieldCodec<bool> {
    static bool load(bool& f, const Json& j, LoadContext&, std::string& e);
    static FieldValue read(const bool& f) { return f; }
};
template <>
struct FieldCodec<std::string> {
    static bool load(std::string& f, const Json& j, LoadContext&, std::string& e);
    static FieldValue read(const std::string& f) { return f; }
};
template <>
struct FieldCodec<Vec2> {
    static bool load(Vec2& f, const Json& j, LoadContext&, std::string& e);
    static FieldValue read(const Vec2&) { return {}; }
};
template <>
struct FieldCodec<Vec3> {
    static bool load(Vec3& f, const Json& j, LoadContext&, std::string& e);
    static FieldValue read(const Vec3&) { return {}; }
};
template <>
struct FieldCodec<Color> {
    static bool load(Color& f, const Json& j, LoadContext&, std::string& e);
    static FieldValue read(const Color&) { return {}; }
};
template <>
struct FieldCodec<Sprite> {
    static bool load(Sprite& f, const Json& j, LoadContext&, std::string& e);
    static FieldValue read(const Sprite& f) { return f.name; }
};
template <>
struct FieldCodec<AudioClip> {
    static bool load(AudioClip& f, const Json& j, LoadContext&, std::string& e);
    static FieldValue read(const AudioClip& f) { return f.name; }
};
template <>
struct FieldCodec<TemplateRef> {
    static bool load(TemplateRef& f, const Json& j, LoadContext&, std::string& e);
    static FieldValue read(const TemplateRef& f) { return f.name; }
};
template <>
struct FieldCodec<GameObject*> {
    static bool load(GameObject*& f, const Json& j, LoadContext& ctx, std::string& e);
    static FieldValue read(GameObject* const& f) { return f; }
};

/// A reference to a component: the scene names the object, the field takes its component of type T.
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static bool load(T*& f, const Json& j, LoadContext& ctx, std::string& e) {
        if (j.is_null()) { f = nullptr; return true; }
        if (!j.is_string()) { e = "expected an object name"; return false; }
        ctx.defer([&f, path = j.get<std::string>()](LoadContext& c, std::string& err) {
            GameObject* o = c.resolve(path);
            if (!o) { err = "no object named \"" + path + "\""; return false; }
            f = o->getComponent<T>();
            if (!f) { err = "object \"" + path + "\" has no component of the referenced kind"; return false; }
            return true;
        });
        return true;
    }
    static FieldValue read(T* const& f) { return static_cast<Component*>(f); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool load(std::vector<T>& f, const Json& j, LoadContext& ctx, std::string& e) {
        if (!j.is_array()) { e = "expected an array"; return false; }
        f.clear();
        f.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i)
            if (!FieldCodec<T>::load(f[i], j[i], ctx, e)) { e = "[" + std::to_string(i) + "]: " + e; return false; }
        return true;
    }
};

/// A decimal 32-bit integer and nothing else; false for any other text or a value out of range.
[[nodiscard]] bool parseInt32(const std::string& text, int& out);

/// Parses the text of a `set static` script command into a value of T.
template <class T>
bool parseStaticText(T& out, const std::string& text);

/// Fills a class's field and method tables; a field or an operation is reached from the
/// component through an accessor, so it may live in a part the component holds.
class TableBuilder {
public:
    explicit TableBuilder(TypeInfo& info) : info_(info) {}

    /// A field named `name` at `at(component)` (a reference to an F).
    template <class F, class At>
    void addField(const char* name, At at) {
        FieldInfo fi;
        fi.name = name;
        fi.load = [at](Component& c, const Json& j, LoadContext& ctx, std::string& e) {
            return FieldCodec<F>::load(at(c), j, ctx, e);
        };
        fi.read = [at](Component& c, int index) -> FieldValue {
            auto& v = at(c);
            if constexpr (requires { v.size(); v[0]; } && !std::is_same_v<F, std::string>) {
                using E = typename F::value_type;
                if (index < 0 || index >= static_cast<int>(v.size())) return {};
                if constexpr (std::is_same_v<E, bool>) return static_cast<bool>(v[index]);
                else if constexpr (requires { FieldCodec<E>::read(v[index]); }) return FieldCodec<E>::read(v[index]);
                else return {};
            } else if constexpr (requires { FieldCodec<F>::read(v); }) {
                return FieldCodec<F>::read(v);
            } else {
                return {};
            }
        };
        info_.fields.push_back(std::move(fi));
    }
    /// An operation run by `call(component, arg)`; `takesInt` says whether it reads the argument.
    void addMethod(const char* name, std::function<void(Component&, int)> call, bool takesInt) {
        info_.methods.push_back({name, std::move(call), takesInt});
    }

protected:
    TypeInfo& info_;
};

template <class P>
class PartBuilder;

template <class C>
class TypeBuilder : public TableBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : TableBuilder(info) {}

    template <class F, class B>
        requires std::is_base_of_v<B, C>
    TypeBuilder& field(const char* name, F B::*member) {
        addField<F>(name, [member](Component& c) -> F& { return static_cast<C&>(c).*member; });
        return *this;
    }

    TypeBuilder& method(const char* name, void (C::*fn)()) {
        addMethod(name, [fn](Component& c, int) { (static_cast<C&>(c).*fn)(); }, false);
        return *this;
    }
    TypeBuilder& method(const char* name, void (C::*fn)(int)) {
        addMethod(name, [fn](Component& c, int a) { (static_cast<C&>(c).*fn)(a); }, true);
        return *this;
    }

    /// The tables of `part`, a member the component holds by value.
    template <class P>
    PartBuilder<P> part(P C::*part) {
        return PartBuilder<P>(*this, [part](Component& c) -> P& { return static_cast<C&>(c).*part; });
    }

    /// A static scalar (int, float, bool) or a static array/vector of them.
    template <class S>
    TypeBuilder& staticField(const char* name, S* ptr) {
        StaticInfo si;
        si.name = name;
        if constexpr (std::is_array_v<S>) si.count = static_cast<int>(std::extent_v<S>);
        si.read = [ptr](int index) -> FieldValue {
            if constexpr (std::is_array_v<S>) {
                if (index < 0 || index >= static_cast<int>(std::extent_v<S>)) return {};
                return (*ptr)[index];
            } else {
                return *ptr;
            }
        };
        si.write = [ptr](int index, const std::string& text) {
            if constexpr (std::is_array_v<S>) {
                if (index < 0 || index >= static_cast<int>(std::extent_v<S>)) return false;
                return parseStaticText((*ptr)[index], text);
            } else {
                return parseStaticText(*ptr, text);
            }
        };
        info_.statics.push_back(std::move(si));
        return *this;
    }

    /// `count` static elements from `first` (a table of fields that cannot name each type).
    template <class S>
    TypeBuilder& staticField(const char* name, S* first, int count) {
        StaticInfo si;
        si.name = name;
        si.count = count;
        // A single value answers to any index, as a scalar static does.
        si.read = [first, count](int index) -> FieldValue {
            if (count == 1) index = 0;
            if (index < 0 || index >= count) return {};
            return first[index];
        };
        si.write = [first, count](int index, const std::string& text) {
            if (count == 1) index = 0;
            return index >= 0 && index < count && parseStaticText(first[index], text);
        };
        info_.statics.push_back(std::move(si));
        return *this;
    }

    /// Restores a static to its initial value whenever an engine boots (tests, scripts).
    template <class S>
    TypeBuilder& resetsStatic(S* ptr, S initial) {
        info_.resetStatics.push_back([ptr, initial] { *ptr = initial; });
        return *this;
    }
    TypeBuilder& onReset(std::function<void()> fn) {
        info_.resetStatics.push_back(std::move(fn));
        return *this;
    }
};

/// The tables of a part a component holds by value (one feature of a large behaviour): its fields
/// and operations go into the component's tables under their own names, so a scene, a button or
/// a script sees the component alone. The part's own code needs no more than its class.
template <class P>
class PartBuilder {
public:
    using Access = std::function<P&(Component&)>;
    PartBuilder(TableBuilder& t, Access part) : t_(t), part_(std::move(part)) {}

    template <class F, class B>
        requires std::is_base_of_v<B, P>
    PartBuilder& field(const char* name, F B::*member) {
        t_.addField<F>(name, [part = part_, member](Component& c) -> F& { return part(c).*member; });
        return *this;
    }
    PartBuilder& method(const char* name, void (P::*fn)()) {
        t_.addMethod(name, [part = part_, fn](Component& c, int) { (part(c).*fn)(); }, false);
        return *this;
    }
    PartBuilder& method(const char* name, void (P::*fn)(int)) {
        t_.addMethod(name, [part = part_, fn](Component& c, int a) { (part(c).*fn)(a); }, true);
        return *this;
    }
    /// An operation without an argument that runs `call` on the part.
    PartBuilder& methodOn(const char* name, std::function<void(P&)> call) {
        t_.addMethod(name, [part = part_, call = std::move(call)](Component& c, int) { call(part(c)); }, false);
        return *this;
    }

private:
    TableBuilder& t_;
    Access part_;
};

template <class C>
bool registerType(const char* name, void (*describe)(TypeBuilder<C>&)) {
    TypeInfo& info = TypeRegistry::instance().add(name, typeid(C));
    info.create = [] { return std::make_unique<C>(); };
    if constexpr (std::is_copy_assignable_v<C>)
        info.copyState = [](Component& to, const Component& from) { static_cast<C&>(to) = static_cast<const C&>(from); };
    TypeBuilder<C> b(info);
    describe(b);
    return true;
}

template <class T>
T& GameObject::addComponent() {
    const TypeInfo* info = TypeRegistry::instance().find(typeid(T));
    static const TypeInfo anonymous = [] {
        TypeInfo t{typeid(T).name(), nullptr, {}, {}, {}, {}, nullptr};
        // A copy for snapshots, as for registered classes (made by create, set by copyState).
        if constexpr (std::is_copy_assignable_v<T>) {
            t.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
            t.copyState = [](Component& to, const Component& from) { static_cast<T&>(to) = static_cast<const T&>(from); };
        }
        return t;
    }();
    return static_cast<T&>(attach(std::make_unique<T>(), info ? *info : anonymous));
}

}  // namespace puka

/// Registers a component class with its field and method tables:
///   PUKA_REGISTER(GameManager) { t.field("panelStart", &GameManager::panelStart).method("startGame", &GameManager::startGame); }
#define PUKA_REGISTER(Class)                                                                  \
    static void pukaDescribe_##Class(::puka::TypeBuilder<Class>& t);                          \
    [[maybe_unused]] static const bool pukaRegistered_##Class =                               \
        ::puka::registerType<Class>(#Class, &pukaDescribe_##Class);                           \
    static void pukaDescribe_##Class([[maybe_unused]] ::puka::TypeBuilder<Class>& t)
