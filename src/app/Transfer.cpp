/*
 * Runs one export or import of the saved game and turns its outcome into a message and an exit
 * code. The data folder is resolved first, then locked, and only then is the save touched.
 */
#include "app/Transfer.h"

#include <ctime>
#include <iostream>

#include "platform/DataDir.h"
#include "platform/SaveTransfer.h"

namespace puka {

int transferSave(const Options& o) {
    if (!o.exportFile.empty() && !o.importFile.empty()) {
        std::cerr << "puka: --export and --import cannot be used together\n";
        // Conflicting options return 2, apart from the 1 of a failed transfer, before any folder
        // is resolved.
        return 2;
    }
    auto dirs = resolveDataDirs(o.dataDir);
    if (!dirs) {
        std::cerr << "puka: " << dirs.error() << "\n";
        return 1;
    }
    // A game running on the same folder would overwrite what is exported or imported.
    auto lock = DataDirLock::acquire(dirs->data);
    if (!lock) {
        std::cerr << "puka: " << lock.error() << "\n";
        return 1;
    }
    if (!o.exportFile.empty()) {
        if (auto s = exportSave(dirs->data, o.exportFile); !s) {
            std::cerr << "puka: " << s.error() << "\n";
            return 1;
        }
        std::cout << "exported the saved game to " << o.exportFile << "\n";
        return 0;
    }
    std::time_t now = std::time(nullptr);
    char stamp[32];
    // Local time, fifteen characters plus the terminator, so the buffer has room to spare.
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    auto r = importSave(dirs->data, o.importFile, stamp);
    if (!r) {
        std::cerr << "puka: " << r.error() << "\n";
        return 1;
    }
    std::cout << *r << "\n";
    return 0;
}

}  // namespace puka
