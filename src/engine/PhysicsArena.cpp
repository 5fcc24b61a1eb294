#include "engine/PhysicsArena.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

#include <box2d/b2_settings.h>

namespace puka {

namespace {

// Address space only: pages are taken as they are first touched. A world of a long run uses a
// few hundred kilobytes (a block allocator that keeps what it frees, a tree, a solver stack).
constexpr std::size_t kRegionBytes = std::size_t{32} << 20;
constexpr std::size_t kAlign = 16;
constexpr int kClasses = 26;  // blocks of 16 bytes up to 512 MB, in powers of two

thread_local PhysicsArena* tCurrent = nullptr;
bool gHooked = false;  // Box2D's allocations come through boxAlloc (not in a build that links it whole)

/// Before every block: where it came from, so a free goes back there. 16 bytes on every target
/// (the browser's pointers are half as wide), so the block keeps the alignment malloc gives.
struct alignas(kAlign) Prefix {
    PhysicsArena* arena;  // null: the heap
    std::size_t sizeClass;
};
static_assert(sizeof(Prefix) == kAlign);

int classOf(std::size_t bytes) {
    int c = 0;
    while ((std::size_t{16} << c) < bytes) ++c;
    return c;
}

}  // namespace

/// At the start of the region, so a save and a restore carry the allocator's own state.
struct PhysicsArena::Header {
    std::size_t bump;  // first byte never handed out
    bool spilled;      // an allocation did not fit and went to the heap
    void* freeLists[kClasses];
};

PhysicsArena::PhysicsArena() {
    void* p = mmap(nullptr, kRegionBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return;
    base_ = static_cast<std::byte*>(p);
    Header& h = header();
    h.bump = (sizeof(Header) + kAlign - 1) / kAlign * kAlign;
    h.spilled = false;
    for (auto& f : h.freeLists) f = nullptr;
}

PhysicsArena::~PhysicsArena() {
    if (base_) munmap(base_, kRegionBytes);
}

PhysicsArena::Header& PhysicsArena::header() const { return *reinterpret_cast<Header*>(base_); }

void* PhysicsArena::allocate(std::size_t bytes) {
    if (!base_) return nullptr;
    Header& h = header();
    int c = classOf(bytes + sizeof(Prefix));
    if (c >= kClasses) return nullptr;
    void* block = h.freeLists[c];
    if (block) {
        h.freeLists[c] = *static_cast<void**>(block);
    } else {
        std::size_t size = std::size_t{16} << c;
        if (h.bump + size > kRegionBytes) return nullptr;
        block = base_ + h.bump;
        h.bump += size;
    }
    auto* prefix = static_cast<Prefix*>(block);
    prefix->arena = this;
    prefix->sizeClass = static_cast<std::size_t>(c);
    return prefix + 1;
}

void PhysicsArena::release(void* p) {
    auto* prefix = static_cast<Prefix*>(p) - 1;
    Header& h = header();
    auto c = prefix->sizeClass;
    *reinterpret_cast<void**>(prefix) = h.freeLists[c];
    h.freeLists[c] = prefix;
}

bool PhysicsArena::whole() const { return base_ && gHooked && !header().spilled; }

std::size_t PhysicsArena::used() const { return base_ ? header().bump : 0; }

PhysicsArena::Bytes PhysicsArena::save() const {
    Bytes b;
    b.size = used();
    b.data.reset(new std::byte[b.size]);  // no zeroing: every byte is copied over next
    if (b.size) std::memcpy(b.data.get(), base_, b.size);
    return b;
}

void PhysicsArena::restore(const Bytes& saved) {
    if (base_ && saved.size) std::memcpy(base_, saved.data.get(), saved.size);
}

PhysicsArena::Scope::Scope(PhysicsArena& arena) : previous_(tCurrent) { tCurrent = &arena; }
PhysicsArena::Scope::~Scope() { tCurrent = previous_; }

void* PhysicsArena::boxAlloc(std::size_t bytes) {
    gHooked = true;
    if (PhysicsArena* a = tCurrent) {
        if (void* p = a->allocate(bytes)) return p;
        if (a->base_) a->header().spilled = true;
    }
    auto* prefix = static_cast<Prefix*>(std::malloc(bytes + sizeof(Prefix)));
    if (!prefix) throw std::bad_alloc();
    prefix->arena = nullptr;
    prefix->sizeClass = 0;
    return prefix + 1;
}

void PhysicsArena::boxFree(void* p) {
    if (!p) return;
    auto* prefix = static_cast<Prefix*>(p) - 1;
    if (prefix->arena) prefix->arena->release(p);
    else std::free(prefix);
}

}  // namespace puka

#ifndef __EMSCRIPTEN__
// Box2D's own allocation functions, replaced for the program: the shared library calls them
// through its symbol table, so every world's memory comes from the arena of the world that is
// being worked on. (The browser build links Box2D whole and keeps its own; its worlds are not saved.)
void* b2Alloc_Default(int32 size) { return puka::PhysicsArena::boxAlloc(static_cast<std::size_t>(size)); }
void b2Free_Default(void* mem) { puka::PhysicsArena::boxFree(mem); }
#endif
