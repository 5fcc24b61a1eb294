// Reading the game from outside: CLASS.FIELD[i] expressions used by scripts and tests.
#pragma once
#include <string>

#include "engine/Result.h"
#include "engine/TypeRegistry.h"

namespace puka {

class Engine;
class Button;

struct FieldPath {
    std::string cls, field;
    int index = -1;  // -1 when not indexed
};

[[nodiscard]] Result<FieldPath> parseFieldPath(const std::string& expr);

/// The field of the first live component of CLASS (shown or hidden).
[[nodiscard]] Result<FieldValue> queryField(Engine& e, const std::string& expr);
/// A static field of CLASS.
[[nodiscard]] Result<FieldValue> queryStatic(const std::string& expr);
/// Writes a static from text (int, float, true/false).
Status setStatic(const std::string& expr, const std::string& value);

/// The object a field value refers to (a GameObject, or a component's object), or null.
[[nodiscard]] GameObject* objectOf(const FieldValue& v);
/// The text a field value shows: a Text's text (phrase resolved), or the value in plain form.
[[nodiscard]] std::string formatValue(Engine& e, const FieldValue& v);
/// Shortest text that reads back as the same float.
[[nodiscard]] std::string formatFloat(float f);

/// The shown, interactable button whose click runs `method` (with `arg` if given) and that is
/// the topmost thing at its own centre, or null when none is reachable.
[[nodiscard]] Button* reachableButton(Engine& e, const std::string& method, const int* arg);
/// The same test for one given button.
[[nodiscard]] bool isReachable(Engine& e, Button& b);

}  // namespace puka
