#include "app/Transfer.h"

#include <cstdio>
#include <iostream>

#include "platform/DataDir.h"
#include "engine/SafeFiles.h"
#include "platform/SaveTransfer.h"
#include "profile/ProfileKeys.h"

namespace puka {

int transferSave(const Options& o) {
    if (!o.exportFile.empty() && !o.importFile.empty()) {
        std::cerr << "puka: --export and --import cannot be used together\n";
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
        if (auto s = exportSave(dirs->data, o.exportFile, checkProfileValue); !s) {
            std::cerr << "puka: " << s.error() << "\n";
            return 1;
        }
        std::cout << "exported the saved game to " << o.exportFile << "\n";
        return 0;
    }
    // --clock names the copies too, so a scripted import is the same on every run.
    std::string stamp = wallClockStamp();
    if (o.clock) {
        CivilTime c = o.clock->civil();
        char text[32];
        std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", c.year, c.month, c.day, c.hour, c.minute, c.second);
        stamp = text;
    }
    auto r = importSave(dirs->data, o.importFile, stamp, checkProfileValue);
    if (!r) {
        std::cerr << "puka: " << r.error() << "\n";
        return 1;
    }
    std::cout << *r << "\n";
    return 0;
}

}  // namespace puka
