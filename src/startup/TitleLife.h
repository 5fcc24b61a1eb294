// The title screen's life: clouds that drift, a START button that breathes and the cat running
// across the meadow. With reduced motion (a comfort setting) the clouds drift at half speed,
// the button holds still and the cat sits and idles instead of running.
#pragma once
#include <string>
#include <vector>

#include "engine/Behaviour.h"

namespace puka {

/// Slides a UI object sideways for ever: its children are tiles `span` pixels apart, so the
/// strip wraps without a seam.
class UiDrift final : public Behaviour {
public:
    float speed = 12;   // px a second, game time
    float span = 1280;  // px between two tiles

    void start() override;
    void update() override;

private:
    float startX_ = 0;
    double clock_ = 0;
};

/// Scales a UI object up and down around its own size.
class UiPulse final : public Behaviour {
public:
    float period = 1.2f;     // s of one breath
    float amplitude = 0.05f;  // share of the size gained at the top of a breath

    void update() override;

private:
    double clock_ = 0;
};

/// A picture on the title that runs across the screen through `runCycle` and starts over; with
/// reduced motion it sits at `restX` and idles through `idleCycle`.
class TitleCat final : public Behaviour {
public:
    std::vector<std::string> runCycle;   // picture names in order
    std::vector<std::string> idleCycle;
    float fps = 10;       // run frames a second; idle frames go at a third of it
    float speed = 260;    // px a second
    float fromX = -160;   // px from the left edge where a run starts
    float toX = 1440;     // ... and ends
    float restX = 1080;   // where it sits with reduced motion

    void update() override;

private:
    double clock_ = 0;
};

}  // namespace puka
