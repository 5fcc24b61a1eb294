// The preference store: typed values (32-bit int, 32-bit float, text) by key. Sets apply to
// the in-memory cache at once; the frame's writes are handed to the backend as one batch at
// the end of the frame, so a multi-key operation is stored whole or not at all.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/Result.h"

namespace puka {

enum class PrefType : int { Int = 1, Float = 2, Text = 3 };
using PrefValue = std::variant<std::int32_t, float, std::string>;

/// One change of a frame's batch: a value to write, or nullopt to delete the key.
struct PrefChange {
    std::string key;
    std::optional<PrefValue> value;
};

/// Where the values live between runs. `writeBatch` must store all changes or none.
class PrefBackend {
public:
    virtual ~PrefBackend() = default;
    virtual std::map<std::string, PrefValue> loadAll() = 0;
    virtual Status writeBatch(const std::vector<PrefChange>& changes) = 0;
    /// The same, on the disk itself before it returns (a power cut keeps it): the commit of a
    /// player's action. A backend with nothing to sync writes it as any batch.
    virtual Status writeDurableBatch(const std::vector<PrefChange>& changes) { return writeBatch(changes); }
};

class PrefStore {
public:
    /// With no backend the store lives in memory only (tests).
    explicit PrefStore(std::unique_ptr<PrefBackend> backend = nullptr);

    [[nodiscard]] std::int32_t getInt(const std::string& key, std::int32_t fallback = 0) const;
    [[nodiscard]] float getFloat(const std::string& key, float fallback = 0) const;
    [[nodiscard]] std::string getString(const std::string& key, const std::string& fallback = "") const;
    [[nodiscard]] bool hasKey(const std::string& key) const;
    [[nodiscard]] std::optional<PrefValue> raw(const std::string& key) const;

    void setInt(const std::string& key, std::int32_t v);
    void setFloat(const std::string& key, float v);
    void setString(const std::string& key, const std::string& v);
    void deleteKey(const std::string& key);

    /// Hands this frame's changes to the backend in one transaction (end of frame, suspend, quit).
    Status commit();
    /// An explicit save the game asks for: the same as a commit, now.
    Status save() { return commit(); }
    /// The pending changes belong to a player's action (a purchase, a claim): the commit that
    /// carries them is synced to the disk before it returns. Cleared by that commit.
    void markDurable() { durable_ = true; }
    /// Changes of a player's action wait for their commit.
    [[nodiscard]] bool durablePending() const { return durable_ && !pending_.empty(); }
    [[nodiscard]] std::size_t pendingChanges() const { return pending_.size(); }
    [[nodiscard]] const std::map<std::string, PrefValue>& all() const { return values_; }

private:
    void set(const std::string& key, PrefValue v);
    void pend(const std::string& key, std::optional<PrefValue> v);
    std::unique_ptr<PrefBackend> backend_;
    std::map<std::string, PrefValue> values_;
    std::vector<PrefChange> pending_;  // the last change of each key, in the order keys were first changed
    std::unordered_map<std::string, std::size_t> pendingIndex_;  // key -> its place in pending_
    bool durable_ = false;
};

}  // namespace puka
