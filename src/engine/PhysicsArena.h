// The memory one physics world lives in: a fixed region that Box2D allocates from (its world,
// bodies, fixtures, contacts, broad phase and solver stack), so the whole world can be saved as
// bytes and put back at the same addresses, exactly as it was, contacts and warm starts and all.
#pragma once
#include <cstddef>
#include <memory>

namespace puka {

class PhysicsArena {
public:
    PhysicsArena();
    ~PhysicsArena();
    PhysicsArena(const PhysicsArena&) = delete;
    PhysicsArena& operator=(const PhysicsArena&) = delete;

    /// Null once the region is full (the caller then takes heap memory, and the world can no
    /// longer be saved).
    [[nodiscard]] void* allocate(std::size_t bytes);
    void release(void* p);
    /// Everything Box2D allocated for this world came from here: the world can be saved.
    [[nodiscard]] bool whole() const;
    /// Bytes of the region in use (what a save holds).
    [[nodiscard]] std::size_t used() const;

    struct Bytes {
        std::unique_ptr<std::byte[]> data;
        std::size_t size = 0;
    };
    [[nodiscard]] Bytes save() const;
    /// Puts back a save of this same arena: every allocation is where and as it was then.
    void restore(const Bytes& saved);

    /// Box2D allocates from `arena` on this thread while the scope lasts (its calls come from
    /// the physics world's own functions only).
    class Scope {
    public:
        explicit Scope(PhysicsArena& arena);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        PhysicsArena* previous_;
    };

    /// Box2D's allocation hooks come here (defined once for the program).
    static void* boxAlloc(std::size_t bytes);
    static void boxFree(void* p);

private:
    struct Header;
    [[nodiscard]] Header& header() const;
    std::byte* base_ = nullptr;
};

}  // namespace puka
