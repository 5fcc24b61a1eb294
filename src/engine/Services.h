// Service registry: behaviours reach platform services (games service, ads, notifications,
// share sheet...) through it. Boot registers the desktop implementations, tests the doubles.
#pragma once
#include <map>
#include <typeindex>

namespace puka {

class ServiceRegistry {
public:
    template <class T>
    void provide(T* service) { services_[typeid(T)] = service; }
    /// The registered service, or null when none was provided.
    template <class T>
    [[nodiscard]] T* find() const {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }

private:
    std::map<std::type_index, void*> services_;
};

}  // namespace puka
