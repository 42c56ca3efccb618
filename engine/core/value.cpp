// Names of call argument kinds, for messages.
#include "engine/core/value.h"

namespace eng {

// Turns argument kinds into message wording, with "?" for a value outside the enum.
const char* ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "nothing";
    case ArgKind::Int: return "an int";
    case ArgKind::Float: return "a float";
    case ArgKind::Bool: return "a bool";
    case ArgKind::String: return "a string";
    case ArgKind::Object: return "an object";
  }
  return "?";
}

// Relies on ArgKind following the variant's order: a bool has index 3, as does ArgKind::Bool.
ArgKind KindOf(const Value& value) { return static_cast<ArgKind>(value.index()); }

}  // namespace eng
