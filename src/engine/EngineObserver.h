// Watching the engine's frames from outside (the replay recorder, a script's input tally).
#pragma once
#include <string>

#include "engine/Math.h"

namespace puka {

class Engine;

/// Watches frames go by without taking part (the replay recorder). Within a frame it is told
/// of taps as they are routed and of the frame's end (after the store commit, before a scene
/// change); a scene starting is told after the old scene is gone, before the new one's objects
/// exist; suspending and returning are told as they happen, between frames.
class EngineObserver {
public:
    virtual ~EngineObserver() = default;
    virtual void sceneStarting(Engine&, const std::string& name) {}
    virtual void tapped(Engine&, Vec2 screen) {}
    virtual void suspendChanged(Engine&, bool suspended) {}
    virtual void frameEnded(Engine&) {}
};

}  // namespace puka
