// Service registry: the one way anything reaches a service by its type. The engine keeps its
// own there (banners, the store's commits, key capture, the resume countdown, the cue log, the
// world shift, comfort); boot adds the platform's (games service, ads, notifications, share
// sheet...), tests their doubles.
#pragma once
#include <cassert>
#include <map>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace puka {

class ServiceRegistry {
public:
    ServiceRegistry() = default;
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;
    /// The services it keeps go last-made first: a later one may use an earlier one.
    ~ServiceRegistry() {
        while (!owned_.empty()) owned_.pop_back();
    }
    /// Makes `service` the one of its type; not owned, it must outlive its use.
    template <class T>
    void provide(T* service) { services_[typeid(T)] = service; }
    /// Makes a service of type T that the registry keeps for its own lifetime, and provides it.
    template <class T, class... Args>
    T& emplace(Args&&... args) {
        auto owned = std::make_shared<T>(std::forward<Args>(args)...);
        T& service = *owned;
        owned_.push_back(std::move(owned));
        provide(&service);
        return service;
    }
    /// The registered service, or null when none was provided.
    template <class T>
    [[nodiscard]] T* find() const {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }
    /// A service that is always there (one its owner emplaced).
    template <class T>
    [[nodiscard]] T& get() const {
        T* service = find<T>();
        assert(service && "the service was never provided");
        return *service;
    }

private:
    std::map<std::type_index, void*> services_;
    std::vector<std::shared_ptr<void>> owned_;
};

}  // namespace puka
