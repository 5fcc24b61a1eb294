// Engine: object ownership, lookup, templates and scenes. The frame order lives in Frame.cpp.
#include "engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/ComponentType.h"
#include "engine/JsonText.h"
#include "engine/Physics.h"
#include "engine/SnapshotKeeper.h"
#include "engine/UI.h"

namespace puka {

namespace {
constexpr std::size_t kMaxDataFileBytes = 8 * 1024 * 1024;  // scene and template files
constexpr int kMaxNesting = 64;                             // object hierarchy depth in a file
constexpr std::size_t kMaxObjectsPerLoad = 100000;          // templates copying templates can multiply without end
}  // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), random_(config_.seed), prefs_(std::make_unique<PrefStore>()),
      physics_(std::make_unique<PhysicsWorld>()), banners_(services_.emplace<Banners>()),
      commits_(services_.emplace<StoreCommits>(log_, localization_, banners_)),
      capture_(services_.emplace<KeyCapture>()), countdown_(services_.emplace<ResumeCountdown>()),
      comfort_(services_.emplace<Comfort>()), worldShift_(services_.emplace<WorldShift>(objects_, physics_)),
      bindings_(services_.emplace<KeyBindings>()), focus_(services_.emplace<FocusNavigator>()) {
    services_.emplace<CueLog>();
    services_.provide<DeviceClock>(&services_.emplace<FakeClock>());
    services_.provide<AudioBackend>(&services_.emplace<RecordingAudio>());
    services_.provide<Shell>(&services_.emplace<RecordingShell>());
    TypeRegistry::instance().resetAllStatics();
    localization_.setDirectory(config_.assetsDir + "/lang");
    localization_.setLog(&log_);
}

Engine::~Engine() {
    if (asyncThread_.joinable()) asyncThread_.join();
    // Free children before parents, behaviours get onDestroy as in a scene change.
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
        for (auto& c : (*it)->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->awoken_) b->onDestroy();
    for (auto& r : routines_) r.handle.destroy();
    routines_.clear();
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
        for (auto& c : (*it)->components_) {
            c->onDetach();
            physics_->detach(*c);
        }
    objects_.clear();
    TypeRegistry::instance().resetAllStatics();
}

// Objects are held by pointer, so a reference stays good while the list grows. Appending puts a
// new object after the parent given here, an order freeObjects depends on.
GameObject& Engine::createObject(const std::string& name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, name));
    GameObject& o = *objects_.back();
    if (parent) o.setParent(parent);
    return o;
}

void Engine::registerComponent(Component& c) {
    components_.push_back(&c);
    if (auto* b = dynamic_cast<Behaviour*>(&c)) behaviours_.push_back(b);
    if (auto* cv = as<Canvas>(&c)) canvases_.push_back(cv);
    if (auto* b = as<Button>(&c)) buttons_.push_back(b);
}

// Queues the object instead of freeing it, so callers may go on using it for now. The due time is
// in game time: at time 2.0 a delay of 0.5 gives 2.5, and a negative delay counts as 0.
void Engine::destroy(GameObject* object, float delay) {
    if (!object || object->destroyed_) return;
    destroys_.push_back({object, time_.time + std::max(0.0f, delay)});
}

std::vector<GameObject*> Engine::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->parent_ && !o->destroyed_) out.push_back(o.get());
    return out;
}

// The first part of the path may name an object at any level, not just a root. For "A/B" the
// objects called A are tried in creation order until one has a B; hidden objects are found too.
GameObject* Engine::find(const std::string& path) const {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->destroyed_ || o->name != head) continue;
        if (slash == std::string::npos) return o.get();
        if (auto* hit = o->find(path.substr(slash + 1))) return hit;
    }
    return nullptr;
}

GameObject* Engine::findWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (!o->destroyed_ && o->tag == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* Engine::findWithTagThisFrame(std::string_view tag) {
    // Asked by every pickup each frame. An answer of an earlier frame is taken again when no
    // object has come, gone, been shown, hidden or moved to another parent since it was found:
    // a search of every object each frame, for a tag no object had, was most of the asking.
    for (auto& a : frameTags_) {
        if (a.tag != tag) continue;
        if (a.frame != tagFrame_ && (a.epoch != hierarchyEpoch_ || a.lastId != lastId_)) {
            a.object = findWithTag(a.tag);
            a.epoch = hierarchyEpoch_;
            a.lastId = lastId_;
        }
        a.frame = tagFrame_;
        return a.object;
    }
    std::string name(tag);
    GameObject* o = findWithTag(name);
    frameTags_.push_back({std::move(name), o, tagFrame_, hierarchyEpoch_, lastId_});
    return o;
}

// With several active cameras, the one registered first wins.
Camera* Engine::mainCamera() const {
    for (auto* c : components_)
        if (auto* cam = dynamic_cast<Camera*>(c); cam && !c->gameObject().destroyed_ && c->gameObject().activeInHierarchy())
            return cam;
    return nullptr;
}

// ---- building objects from JSON ----

Result<const nlohmann::json*> Engine::templateJson(const std::string& name) {
    using Found = Result<const nlohmann::json*>;
    auto it = templateCache_.find(name);
    if (it != templateCache_.end()) return &it->second;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '.') return Found::failure("template name \"" + name + "\" is not valid");
    auto j = readJsonFile(config_.assetsDir + "/templates/" + name + ".json", kMaxDataFileBytes);
    if (!j) return Found::failure(j.error());
    if (!j->is_object()) return Found::failure(name + ".json: expected one object description");
    return &templateCache_.emplace(name, std::move(*j)).first->second;
}

namespace {

// Sizes a scene may give the physics: far past any level, far short of where Box2D's mass and
// inertia sums stop being numbers (a zero-size box scaled by 1e37 trips its assertions).
constexpr float kMaxCoordinate = 1e6f;  // world units
constexpr float kMaxScale = 1e4f;
constexpr float kMaxColliderSize = 1e4f;  // world units before scaling

bool within(float v, float limit) { return std::isfinite(v) && std::abs(v) <= limit; }

/// Why a transform cannot be placed in the world, or empty.
std::string badTransform(const Transform& t) {
    const Vec3& p = t.localPosition;
    if (!within(p.x, kMaxCoordinate) || !within(p.y, kMaxCoordinate) || !within(p.z, kMaxCoordinate))
        return ".position: not a finite place within 1e6 of the origin";
    if (!std::isfinite(t.localRotation)) return ".rotation: not a finite angle";
    if (!within(t.localScale.x, kMaxScale) || !within(t.localScale.y, kMaxScale)) return ".scale: not finite or beyond 1e4";
    return {};
}

/// Why a collider has no area the physics can work with, or empty.
std::string badCollider(const Component& c) {
    auto positive = [](float v) { return std::isfinite(v) && v > 0 && v <= kMaxColliderSize; };
    if (auto* box = dynamic_cast<const BoxCollider2D*>(&c); box && (!positive(box->size.x) || !positive(box->size.y)))
        return ".size: a box needs a finite width and height above 0 (at most 1e4)";
    if (auto* circle = dynamic_cast<const CircleCollider2D*>(&c); circle && !positive(circle->radius))
        return ".radius: a circle needs a finite radius above 0 (at most 1e4)";
    if (auto* col = dynamic_cast<const Collider2D*>(&c); col && (!within(col->offset.x, kMaxCoordinate) || !within(col->offset.y, kMaxCoordinate)))
        return ".offset: not finite or beyond 1e6";
    return {};
}


/// Reads an object description into objects, collecting reference fix-ups.
class ObjectBuilder {
public:
    ObjectBuilder(Engine& e, LoadContext& ctx, std::string origin,
                  std::function<Result<const nlohmann::json*>(const std::string&)> tmpl)
        : engine_(e), ctx_(ctx), origin_(std::move(origin)), templates_(std::move(tmpl)) {}

    std::vector<GameObject*> built;
    std::vector<std::string> places;  // where each of `built` was written, for messages
    std::vector<std::pair<Component*, bool>> attached;

    GameObject* build(const nlohmann::json& d, GameObject* parent, const std::string& where, int depth, std::string& err) {
        if (depth > kMaxNesting) { err = where + ": objects nested too deep"; return nullptr; }
        if (built.size() >= kMaxObjectsPerLoad) {
            err = where + ": more than " + std::to_string(kMaxObjectsPerLoad) + " objects";
            return nullptr;
        }
        if (!d.is_object()) { err = where + ": expected an object description"; return nullptr; }
        // Only a description built on a template is copied (to merge the two); copying every
        // description at every level copied each subtree once per level above it. Of the
        // template, only its own keys are copied: its components and children are read where
        // they are, unless the description adds children (copying a pickup's whole template
        // for each one a chunk placed was most of building it).
        nlohmann::json merged;
        const nlohmann::json* kept = nullptr;  // the template whose components and children are read in place
        if (auto t = d.find("template"); t != d.end()) {
            if (!t->is_string()) { err = where + ".template: expected a template name"; return nullptr; }
            auto base = templates_(t->get<std::string>());
            if (!base) { err = where + ": " + base.error(); return nullptr; }
            auto extra = d.find("children");
            bool addsChildren = extra != d.end() && extra->is_array();
            nlohmann::json& desc = merged;
            desc = nlohmann::json::object();
            for (auto& [k, v] : (*base)->items())
                if (addsChildren || (k != "components" && k != "children")) desc[k] = v;
            for (auto& [k, v] : d.items())
                if (k != "template" && k != "components" && k != "children") desc[k] = v;
            if (addsChildren) {
                auto& own = desc["children"];
                if (!own.is_null() && !own.is_array()) {
                    err = where + ".children: the template's children are not an array";
                    return nullptr;
                }
                for (auto& c : *extra) own.push_back(c);
            } else {
                kept = *base;
            }
        }
        const nlohmann::json& desc = merged.is_null() ? d : merged;
        const nlohmann::json& parts = kept ? *kept : desc;  // where "components" and "children" are
        auto nameField = desc.find("name");
        if (nameField != desc.end() && !nameField->is_string()) { err = where + ".name: expected a text"; return nullptr; }
        std::string name = nameField != desc.end() ? nameField->get<std::string>() : std::string("Object");
        GameObject& o = engine_.createObject(name, parent);
        built.push_back(&o);
        std::string here = where + "(" + name + ")";
        places.push_back(here);
        if (!readTransform(o, desc, here, err)) return nullptr;
        if (auto cs = parts.find("components"); cs != parts.end()) {
            if (!cs->is_array()) { err = here + ".components: expected an array"; return nullptr; }
            for (std::size_t i = 0; i < cs->size(); ++i)
                if (!addComponent(o, (*cs)[i], here + ".components[" + std::to_string(i) + "]", err)) return nullptr;
        }
        if (auto ch = parts.find("children"); ch != parts.end()) {
            if (!ch->is_array()) { err = here + ".children: expected an array"; return nullptr; }
            for (std::size_t i = 0; i < ch->size(); ++i)
                if (!build((*ch)[i], &o, here + ".children[" + std::to_string(i) + "]", depth + 1, err)) return nullptr;
        }
        return &o;
    }

private:
    bool readTransform(GameObject& o, const nlohmann::json& d, const std::string& here, std::string& err) {
        std::string e;
        if (auto t = d.find("tag"); t != d.end() && !FieldCodec<std::string>::load(o.tag, *t, ctx_, e)) {
            err = here + ".tag: " + e; return false;
        }
        if (auto p = d.find("position"); p != d.end() && !FieldCodec<Vec3>::load(o.transform.localPosition, *p, ctx_, e)) {
            err = here + ".position: " + e; return false;
        }
        if (auto r = d.find("rotation"); r != d.end() && !FieldCodec<float>::load(o.transform.localRotation, *r, ctx_, e)) {
            err = here + ".rotation: " + e; return false;
        }
        if (auto s = d.find("scale"); s != d.end() && !FieldCodec<Vec2>::load(o.transform.localScale, *s, ctx_, e)) {
            err = here + ".scale: " + e; return false;
        }
        if (std::string bad = badTransform(o.transform); !bad.empty()) { err = here + bad; return false; }
        bool active = true;
        if (auto a = d.find("active"); a != d.end() && !FieldCodec<bool>::load(active, *a, ctx_, e)) {
            err = here + ".active: " + e; return false;
        }
        o.initActive(active);
        return true;
    }

    bool addComponent(GameObject& o, const nlohmann::json& c, const std::string& here, std::string& err) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            err = here + ": expected {\"type\": NAME, ...fields}"; return false;
        }
        std::string type = c["type"].get<std::string>();
        const TypeInfo* info = TypeRegistry::instance().find(type);
        if (!info || !info->create) { err = here + ": unknown component type \"" + type + "\""; return false; }
        auto comp = info->create();
        for (auto& [k, v] : c.items()) {
            if (k == "type") continue;
            const FieldInfo* f = info->field(k);
            if (!f) { err = here + ": " + type + " has no field \"" + k + "\""; return false; }
            std::string e;
            ctx_.where = here + "." + k;
            ctx_.holder = &o;
            if (!f->load(*comp, v, ctx_, e)) { err = here + "." + k + ": " + e; return false; }
        }
        if (std::string bad = badCollider(*comp); !bad.empty()) { err = here + "(" + type + ")" + bad; return false; }
        // Objects are wired into the engine (and physics) only once every field is set.
        Component& attached = o.attach(std::move(comp), *info);
        this->attached.push_back({&attached, false});
        return true;
    }

    Engine& engine_;
    LoadContext& ctx_;
    std::string origin_;
    std::function<Result<const nlohmann::json*>(const std::string&)> templates_;
};

std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        auto slash = path.find('/', start);
        parts.push_back(path.substr(start, slash - start));
        if (slash == std::string::npos) return parts;
        start = slash + 1;
    }
}

// Every object a path reaches from `start` (its steps from `first` on); same-named children each
// count, so a path through a shared name is seen to be ambiguous. Step by step over the set
// reached so far: a walk per branch could repeat work for every mix of "../" and shared names.
void walk(const std::vector<GameObject*>& start, const std::vector<std::string>& parts, std::size_t first,
          std::vector<GameObject*>& out) {
    std::vector<GameObject*> at = start, next;
    for (std::size_t i = first; i < parts.size() && !at.empty(); ++i) {
        const std::string& step = parts[i];
        if (step == ".") continue;
        next.clear();
        auto add = [&next](GameObject* o) {
            if (std::find(next.begin(), next.end(), o) == next.end()) next.push_back(o);
        };
        for (auto* o : at) {
            if (step == "..") {
                if (o->parent()) add(o->parent());
            } else {
                for (auto* c : o->children())
                    if (!c->destroyed() && c->name == step) add(c);
            }
        }
        at.swap(next);
    }
    out = at;
}

std::string namePath(const GameObject* o) {
    std::string path = o->name;
    for (const GameObject* p = o->parent(); p; p = p->parent()) path = p->name + "/" + path;
    return path;
}

// Resolves the references of one load (a scene or a template). A relative path ("./Icon",
// "../HUD/Icon") starts at the object holding the reference; any other path starts at the
// objects of the load with its first name. Exactly one object must match; a name the load does
// not have at all is looked up among the objects already running (the long-lived services).
class LoadResolver {
public:
    LoadResolver(const Engine& engine, const ObjectBuilder& builder, std::string origin)
        : engine_(engine), builder_(builder), origin_(std::move(origin)) {}

    GameObject* operator()(GameObject* holder, const std::string& path, std::string& why) const {
        auto parts = splitPath(path);
        std::vector<GameObject*> hits;
        bool relative = parts[0] == "." || parts[0] == "..";
        if (relative) {
            if (holder) walk({holder}, parts, 0, hits);
        } else {
            std::vector<GameObject*> named;
            for (auto* o : builder_.built)
                if (o->name == parts[0]) named.push_back(o);
            walk(named, parts, 1, hits);
        }
        if (hits.size() == 1) return hits[0];
        if (hits.size() > 1) {
            why = "\"" + path + "\" matches " + std::to_string(hits.size()) + " objects: " + describe(hits) +
                  "; name one by its path from the scene root or by a path relative to this object (\"../NAME\")";
            return nullptr;
        }
        return relative ? nullptr : engine_.find(path);
    }

private:
    std::string describe(const std::vector<GameObject*>& hits) const {
        std::string list;
        for (std::size_t i = 0; i < hits.size(); ++i) {
            if (i) list += i + 1 == hits.size() ? " and " : ", ";
            list += namePath(hits[i]);
            auto at = std::find(builder_.built.begin(), builder_.built.end(), hits[i]);
            if (at == builder_.built.end()) continue;
            std::string place = builder_.places[static_cast<std::size_t>(at - builder_.built.begin())];
            if (place.rfind(origin_ + ": ", 0) == 0) place = place.substr(origin_.size() + 2);
            list += " (" + place + ")";
        }
        return list;
    }

    const Engine& engine_;
    const ObjectBuilder& builder_;
    std::string origin_;
};

}  // namespace

Result<GameObject*> Engine::buildObject(const nlohmann::json& desc, GameObject* parent, const std::string& origin) {
    const ObjectBuilder* builderRef = nullptr;
    LoadContext ctx([&](GameObject* holder, const std::string& path, std::string& why) {
        return LoadResolver(*this, *builderRef, origin)(holder, path, why);
    });
    ObjectBuilder builder(*this, ctx, origin, [this](const std::string& n) { return templateJson(n); });
    builderRef = &builder;
    std::string err;
    GameObject* root = builder.build(desc, parent, origin, 0, err);
    if (root && !ctx.finish(err)) root = nullptr;
    if (!root) {
        // Nothing half-built survives a failed load.
        freeObjects(builder.built);
        return Result<GameObject*>::failure(err.empty() ? origin + ": load failed" : err);
    }
    for (auto& [c, _] : builder.attached) {
        physics_->attach(*c);
        c->onAttach();
    }
    for (auto* o : builder.built)
        for (auto& c : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) toAwake_.push_back(b);
    return root;
}

// Creates a live copy of a template. An error is written to the log as well as returned, so a
// caller that ignores the result still leaves a trace.
Result<GameObject*> Engine::instantiate(const TemplateRef& tmpl, Vec3 position, float rotation, GameObject* parent) {
    auto j = templateJson(tmpl.name);
    if (!j) {
        log_.error(j.error());
        return Result<GameObject*>::failure(j.error());
    }
    auto built = buildObject(**j, parent, tmpl.name + ".json");
    if (!built) {
        log_.error(built.error());
        return built;
    }
    GameObject* o = *built;
    // Set after the build, so it replaces the template's own pose, and before awakeNew, so awake
    // already sees the final place.
    o->setPosition(position);
    o->setRotation(rotation);
    awakeNew();
    return o;
}

Status Engine::instantiateScene(const nlohmann::json& scene, const std::string& origin, bool wake) {
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
        return Status::failure(origin + ": expected {\"objects\": [...]}");
    const ObjectBuilder* builderRef = nullptr;
    LoadContext ctx([&](GameObject* holder, const std::string& path, std::string& why) {
        return LoadResolver(*this, *builderRef, origin)(holder, path, why);
    });
    ObjectBuilder builder(*this, ctx, origin, [this](const std::string& n) { return templateJson(n); });
    builderRef = &builder;
    std::string err;
    const auto& objs = scene["objects"];
    for (std::size_t i = 0; i < objs.size(); ++i) {
        GameObject* o = builder.build(objs[i], nullptr, origin + ": objects[" + std::to_string(i) + "]", 0, err);
        if (!o) break;
    }
    if (err.empty()) ctx.finish(err);
    if (!err.empty() || !wake) {
        // A failed load leaves nothing behind; a check builds the scene and takes it down again.
        freeObjects(builder.built);
        return err.empty() ? Status(Ok{}) : Status::failure(err);
    }
    if (auto b = scene.find("backClosesPanels"); b != scene.end() && b->is_boolean()) focus_.backClosesPanels = b->get<bool>();
    for (auto& [c, _] : builder.attached) {
        physics_->attach(*c);
        c->onAttach();
    }
    for (auto* o : builder.built)
        for (auto& c : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) toAwake_.push_back(b);
    awakeNew();
    return Ok{};
}

// Lists an object before its children, the order freeObjects expects.
void Engine::collectHierarchy(GameObject* o, std::vector<GameObject*>& out) const {
    out.push_back(o);
    for (auto* c : o->children_) collectHierarchy(c, out);
}

// ---- scenes ----

void Engine::loadScene(const std::string& name) { pendingScene_ = name; }

Status Engine::validateScene(const std::string& name) {
    auto j = readJsonFile(config_.assetsDir + "/scenes/" + name + ".json", kMaxDataFileBytes);
    if (!j) return Status::failure(j.error());
    // Built without waking anything, so a broken component or template stops the start
    // instead of a later scene change leaving the player in an empty scene.
    if (auto s = instantiateScene(*j, name + ".json", false); !s) return s;
    sceneCache_[name] = std::move(*j);
    return Ok{};
}

// Reads and parses each template but builds none, filling the cache on the way. A missing folder
// counts as having no templates.
Status Engine::validateTemplates() {
    std::error_code ec;
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(config_.assetsDir + "/templates", ec))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    // Directory order differs between systems; sorting makes the first error reported the same
    // everywhere.
    std::sort(names.begin(), names.end());
    for (auto& n : names)
        if (auto j = templateJson(n); !j) return Status::failure(j.error());
    return Ok{};
}

Status Engine::loadSceneNow(const std::string& name) {
    for (char c : name)
        if (c == '/' || c == '\\' || c == '.') return Status::failure("scene name \"" + name + "\" is not valid");
    nlohmann::json scene;
    if (auto it = sceneCache_.find(name); it != sceneCache_.end()) {
        scene = it->second;
    } else {
        auto j = readJsonFile(config_.assetsDir + "/scenes/" + name + ".json", kMaxDataFileBytes);
        if (!j) return Status::failure(j.error());
        scene = *j;
        sceneCache_[name] = scene;
    }
    unloadScene();
    sceneName_ = name;
    ++sceneLoads_;
    countdown_.reset();
    focus_.backClosesPanels = true;
    sceneStarting(name);
    auto s = instantiateScene(scene, name + ".json");
    if (!s) log_.error(s.error());
    return s;
}

Status Engine::loadSceneJson(const nlohmann::json& scene, const std::string& name) {
    unloadScene();
    sceneName_ = name;
    ++sceneLoads_;
    countdown_.reset();
    focus_.backClosesPanels = true;
    sceneStarting(name);
    return instantiateScene(scene, name);
}

AsyncSceneLoad& Engine::loadSceneAsync(const std::string& name) {
    if (asyncThread_.joinable()) asyncThread_.join();
    asyncLoad_ = std::make_unique<AsyncSceneLoad>();
    asyncLoad_->scene = name;
    std::string path = config_.assetsDir + "/scenes/" + name + ".json";
    AsyncSceneLoad* load = asyncLoad_.get();
    asyncResult_ = nullptr;
    asyncError_.clear();
    if (auto it = sceneCache_.find(name); it != sceneCache_.end()) {
        // Read at boot already: nothing left to do off the main thread.
        asyncResult_ = it->second;
        load->progressValue = 0.9f;
        load->parsed = true;
        return *asyncLoad_;
    }
    auto read = [this, load, path] {
        // Only reading and parsing happen here; objects are built on the main thread.
        load->progressValue = 0.1f;
        auto j = readJsonFile(path, kMaxDataFileBytes);
        load->progressValue = 0.6f;
        if (j) asyncResult_ = std::move(*j);
        else asyncError_ = j.error();
        load->progressValue = 0.9f;
        load->parsed = true;
    };
    if (config_.backgroundThread) asyncThread_ = std::thread(read);
    else read();
    return *asyncLoad_;
}

void Engine::unloadScene() {
    worldShift_.reset();
    // Behaviours of the old scene see onDestroy; persistent objects stay.
    std::vector<GameObject*> doomed;
    for (auto& o : objects_)
        if (!o->persistent()) doomed.push_back(o.get());
    for (auto* o : doomed) {
        o->destroyed_ = true;
        hierarchyChanged();
        for (auto& c : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->awoken_) b->onDestroy();
    }
    destroys_.erase(std::remove_if(destroys_.begin(), destroys_.end(), [](auto& d) { return d.object->destroyed_; }),
                    destroys_.end());
    freeObjects(doomed);
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](auto& c) { return !c.target.get(); }), calls_.end());
    std::vector<RoutineSlot> keep;
    for (auto& r : routines_) {
        if (r.owner.get()) keep.push_back(r);
        else r.handle.destroy();
    }
    routines_ = std::move(keep);
    physicsAccumulator_ = 0;
    // A world that has seen the last scene (its freed proxies, its solver's history) steps the
    // next scene's bodies a few ulps differently from a fresh one, and a replay starts fresh:
    // every scene starts on a fresh world.
    if (physics_->bodyCount() == 0) {
        auto fresh = std::make_unique<PhysicsWorld>();
        fresh->gravity = physics_->gravity;
        auto gone = std::exchange(physics_, std::move(fresh));
        if (keeper_) keeper_->keepWorld(std::move(gone));  // a snapshot of that scene may want it back
    }
}

void Engine::sceneStarting(const std::string& name) {
    if (renderer_) renderer_->sceneStarting();
    for (auto* o : observers_) o->sceneStarting(*this, name);
}

void Engine::freeObjects(const std::vector<GameObject*>& doomed) {
    frameTags_.clear();  // an answer may be among the doomed
    // Children come after their parents in `doomed`; free in reverse so no parent pointer dangles.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        GameObject* o = *it;
        o->destroyed_ = true;
        hierarchyChanged();
        for (auto c = o->components_.rbegin(); c != o->components_.rend(); ++c) {
            (*c)->onDetach();
            physics_->detach(**c);
        }
        for (auto* child : o->children_) child->parent_ = nullptr;
        o->children_.clear();
        if (o->parent_ && !o->parent_->destroyed_) {
            auto& sib = o->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
        }
        o->parent_ = nullptr;
        hierarchyChanged();
    }
    // One pass over each list, however many objects go.
    auto dead = [](Component* c) { return c->gameObject().destroyed_; };
    components_.erase(std::remove_if(components_.begin(), components_.end(), dead), components_.end());
    behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(), dead), behaviours_.end());
    canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(), dead), canvases_.end());
    buttons_.erase(std::remove_if(buttons_.begin(), buttons_.end(), dead), buttons_.end());
    toAwake_.erase(std::remove_if(toAwake_.begin(), toAwake_.end(), dead), toAwake_.end());
    if (keeper_)
        for (auto& p : objects_)
            if (p->destroyed_) keeper_->take(p);  // leaves it null when kept
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& p) { return !p || p->destroyed_; }),
                   objects_.end());
}

}  // namespace puka
