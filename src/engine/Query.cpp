/*
 * Turns text expressions into reads and writes of registered fields, and field values back into
 * text. Each query first goes through parseFieldPath, then finds the class in TypeRegistry, and
 * reports a failed step as a failure Result or Status that quotes the text at fault. The button
 * helpers at the end instead ask the engine what a click would hit.
 */
#include "engine/Query.h"

#include <charconv>

#include "engine/Engine.h"
#include "engine/UI.h"

namespace puka {

Result<FieldPath> parseFieldPath(const std::string& expr) {
    auto dot = expr.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 >= expr.size())
        return Result<FieldPath>::failure("expected CLASS.FIELD, got \"" + expr + "\"");
    FieldPath p;
    p.cls = expr.substr(0, dot);
    p.field = expr.substr(dot + 1);
    // For "best[2]", br is 4 and the size 7, so one character from position 5 is taken: "2". The
    // digits must be cut out before the field is shortened to "best".
    if (auto br = p.field.find('['); br != std::string::npos) {
        if (p.field.back() != ']') return Result<FieldPath>::failure("unclosed index in \"" + expr + "\"");
        std::string num = p.field.substr(br + 1, p.field.size() - br - 2);
        int idx = 0;
        auto [ptr, ec] = std::from_chars(num.data(), num.data() + num.size(), idx);
        // from_chars stops at the first character that doesn't fit, so the end check rejects "2x".
        // Empty brackets and numbers too big for int set ec, and a minus sign parses, hence the
        // range check.
        if (ec != std::errc() || ptr != num.data() + num.size() || idx < 0)
            return Result<FieldPath>::failure("bad index in \"" + expr + "\"");
        p.index = idx;
        p.field = p.field.substr(0, br);
    }
    return p;
}

Result<FieldValue> queryField(Engine& e, const std::string& expr) {
    auto p = parseFieldPath(expr);
    if (!p) return Result<FieldValue>::failure(p.error());
    const TypeInfo* info = TypeRegistry::instance().find(p->cls);
    if (!info) return Result<FieldValue>::failure("unknown class \"" + p->cls + "\"");
    const FieldInfo* f = info->field(p->field);
    if (!f) return Result<FieldValue>::failure("unknown field \"" + expr + "\"");
    // Comparing TypeInfo addresses matches the exact registered class. Inactive objects count,
    // destroyed ones don't, and a path without an index reads element 0.
    for (auto* c : e.components())
        if (&c->typeInfo() == info && !c->gameObject().destroyed()) return f->read(*c, p->index < 0 ? 0 : p->index);
    return Result<FieldValue>::failure("no live " + p->cls);
}

Result<FieldValue> queryStatic(const std::string& expr) {
    auto p = parseFieldPath(expr);
    if (!p) return Result<FieldValue>::failure(p.error());
    // An unknown class leaves s null too, so both cases share one error.
    const TypeInfo* info = TypeRegistry::instance().find(p->cls);
    const StaticInfo* s = info ? info->staticField(p->field) : nullptr;
    if (!s) return Result<FieldValue>::failure("unknown static field \"" + expr + "\"");
    return s->read(p->index < 0 ? 0 : p->index);
}

Status setStatic(const std::string& expr, const std::string& value) {
    auto p = parseFieldPath(expr);
    if (!p) return Status::failure(p.error());
    const TypeInfo* info = TypeRegistry::instance().find(p->cls);
    const StaticInfo* s = info ? info->staticField(p->field) : nullptr;
    if (!s) return Status::failure("unknown static field \"" + expr + "\"");
    if (!s->write(p->index < 0 ? 0 : p->index, value)) return Status::failure("cannot set " + expr + " to \"" + value + "\"");
    return Ok{};
}

GameObject* objectOf(const FieldValue& v) {
    if (auto* o = std::get_if<GameObject*>(&v)) return *o;
    // A null component reference must be caught before its object is asked for.
    if (auto* c = std::get_if<Component*>(&v)) return *c ? &(*c)->gameObject() : nullptr;
    return nullptr;
}

std::string formatFloat(float f) {
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, f);
    return ec == std::errc() ? std::string(buf, ptr) : "nan";
}

std::string formatValue(Engine& e, const FieldValue& v) {
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return formatFloat(*f);
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    GameObject* o = objectOf(v);
    if (!o) return "";
    // Text is tried before Image, so an object with both reads as its words; the object's name is
    // the last resort.
    if (auto* t = o->getComponent<Text>()) return t->phrase.empty() ? t->text : e.localization().get(t->phrase);
    // A picture reads as the sprite it shows, so a script can tell which icon is up.
    if (auto* img = o->getComponent<Image>()) return img->sprite.name;
    return o->name;
}

bool isReachable(Engine& e, Button& b) {
    if (b.gameObject().destroyed() || !b.gameObject().activeInHierarchy() || !b.interactable) return false;
    auto* rt = b.gameObject().getComponent<RectTransform>();
    // The hit test at the centre must return this very button, so one covered there by another
    // fails.
    return rt && e.buttonAt(rt->screenRect().center()) == &b;
}

Button* reachableButton(Engine& e, const std::string& method, const int* arg) {
    // A matching button that can't be reached is passed over, and the search goes on to later
    // ones.
    for (auto* b : e.findObjectsOfType<Button>())
        if (b->runs(method, arg) && isReachable(e, *b)) return b;
    return nullptr;
}

}  // namespace puka
