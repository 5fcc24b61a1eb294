// Desktop implementations of the game's platform services, registered at boot. Each service
// adds its lines below; scripts reach them through the hooks.
#include "app/App.h"

namespace puka {

void registerGameServices(App& app) {
    (void)app;
}

}  // namespace puka
