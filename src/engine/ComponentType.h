// The exact type of a component, told by its registered type where the class is final (see
// componentAs): the drawing and hit-testing passes ask it of every component of every object.
#pragma once
#include "engine/Object.h"

namespace puka {

template <class T>
T* as(Component* c) {
    return componentAs<T>(c);
}

}  // namespace puka
