// Chunk streaming: the cat entering this chunk's trigger area places the next chunk at the
// marker and removes this chunk 10 s of game time later.
#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Physics.h"

namespace puka {

class SpawnEnvi final : public Behaviour {
public:
    GameObject* clonePos = nullptr;          // where the next chunk's root goes
    std::vector<TemplateRef> clonePrefabs;   // chunk templates to draw from
    int randomEnvi = 0;                      // index drawn last

    void onTriggerEnter(Collider2D& other) override;
    /// Removes the chunk that holds this trigger (run by name as a delayed call).
    void destroyCurrent();

private:
    [[nodiscard]] bool catStillOnChunk() const;
    bool streamed_ = false;
};

}  // namespace puka
