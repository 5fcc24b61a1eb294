#include "engine/PrefStore.h"

namespace puka {

PrefStore::PrefStore(std::unique_ptr<PrefBackend> backend) : backend_(std::move(backend)) {
    if (backend_) values_ = backend_->loadAll();
}

std::int32_t PrefStore::getInt(const std::string& key, std::int32_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : fallback;  // a value of another type reads as absent
}

float PrefStore::getFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string PrefStore::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : fallback;
}

bool PrefStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

std::optional<PrefValue> PrefStore::raw(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void PrefStore::set(const std::string& key, PrefValue v) {
    values_[key] = v;
    pend(key, std::move(v));
}

void PrefStore::pend(const std::string& key, std::optional<PrefValue> v) {
    // One entry per key: a disk that refuses writes for an hour keeps a batch the size of the
    // profile, not of every set since.
    auto [it, added] = pendingIndex_.try_emplace(key, pending_.size());
    if (added) pending_.push_back({key, std::move(v)});
    else pending_[it->second].value = std::move(v);
}

void PrefStore::setInt(const std::string& key, std::int32_t v) { set(key, v); }
void PrefStore::setFloat(const std::string& key, float v) { set(key, v); }
void PrefStore::setString(const std::string& key, const std::string& v) { set(key, v); }

void PrefStore::deleteKey(const std::string& key) {
    values_.erase(key);
    pend(key, std::nullopt);
}

Status PrefStore::commit() {
    if (pending_.empty()) {
        durable_ = false;  // an action that changed nothing has nothing to sync
        return Ok{};
    }
    Status s = !backend_ ? Status(Ok{}) : durable_ ? backend_->writeDurableBatch(pending_) : backend_->writeBatch(pending_);
    // On failure the changes stay pending (and durable), so the next commit retries them.
    if (s.ok()) {
        pending_.clear();
        pendingIndex_.clear();
        durable_ = false;
    }
    return s;
}

}  // namespace puka
