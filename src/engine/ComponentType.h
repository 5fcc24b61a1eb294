// The exact type of a final component class, told by its registered type: a pointer test. A
// dynamic_cast per component and per question was the largest cost of drawing a menu frame
// and of finding the button under the pointer.
#pragma once
#include <type_traits>
#include <typeinfo>

#include "engine/Object.h"
#include "engine/TypeRegistry.h"

namespace puka {

template <class T>
const TypeInfo* registeredType() {
    static_assert(std::is_final_v<T>);
    static const TypeInfo* const info = TypeRegistry::instance().find(typeid(T));
    return info;
}

/// `c` as a T, or null; T is a final class, so no subclass can be missed.
template <class T>
T* as(Component* c) {
    const TypeInfo* t = registeredType<T>();
    if (!t) return dynamic_cast<T*>(c);
    return &c->typeInfo() == t ? static_cast<T*>(c) : nullptr;
}

}  // namespace puka
