// The argument of a call by name: nothing, or one int, float, bool, text or object.
#pragma once
#include <string>
#include <variant>

namespace eng {

class SceneObject;

using Value = std::variant<std::monostate, int, float, bool, std::string, SceneObject*>;

enum class ArgKind { None, Int, Float, Bool, String, Object };

const char* ArgKindName(ArgKind kind);
ArgKind KindOf(const Value& value);

}  // namespace eng
