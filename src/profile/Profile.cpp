/*
 * Moves the profile's static fields in and out of the preference store by looping over the key
 * table, whose rows point at the fields. Until load has run, the fields hold initial values and
 * the loaded flag is false; a reset brings both back to that state. During static initialization
 * the same rows register the fields for scripts.
 */
#include "profile/Profile.h"

#include <string>

#include "engine/TypeRegistry.h"
#include "profile/ProfileKeys.h"

namespace puka {

namespace {

/// Reads one row's elements from the store into its member.
void loadRow(const ProfileKey& row, const PrefStore& s) {
    if (row.member.floats) *row.member.floats = s.getFloat(row.key, static_cast<float>(row.fallback));
    // A bool row, or one with no member, has nothing to read from here on.
    if (!row.member.ints) return;
    for (int k = 0; k < row.member.count; ++k) row.member.ints[k] = row.readInt(s, k);
}

bool saved(const ProfileKey& row) { return row.key && !row.member.empty(); }

}  // namespace

int Profile::load(const PrefStore& s) {
    for (const ProfileKey& row : profileKeys())
        if (saved(row)) loadRow(row, s);
    loaded = true;
    return s.getInt(keys::kCode, 0);
}

std::string Profile::savedText() {
    std::string out;
    for (const ProfileKey& row : profileKeys()) {
        if (!saved(row)) continue;
        for (int k = 0; k < row.member.count; ++k) {
            out += row.name;
            // Indices print from zero while store keys count from one: the element saved as quest1
            // prints as questValue[0].
            if (row.suffix == KeySuffix::Slot) out += "[" + std::to_string(k) + "]";
            out += "=" + (row.member.floats ? std::to_string(row.member.floats[k]) : std::to_string(row.member.ints[k])) + "\n";
        }
    }
    return out;
}

// Leaves the loaded flag alone, so the rest of the profile still counts as unread after this.
void Profile::loadComfort(const PrefStore& s) {
    for (const ProfileKey& row : profileKeys())
        if (row.comfort) loadRow(row, s);
}

void Profile::storeComfort(PrefStore& s) {
    for (const ProfileKey& row : profileKeys())
        if (row.comfort) s.setInt(row.key, *row.member.ints);
}

void Profile::resetToInitial() {
    // Unsaved fields are reset too. A row with no field has a count of 1, but its three null
    // pointers make that pass do nothing.
    for (const ProfileKey& row : profileKeys())
        for (int k = 0; k < row.member.count; ++k) {
            if (row.member.ints) row.member.ints[k] = row.initial;
            if (row.member.floats) row.member.floats[k] = static_cast<float>(row.initial);
            if (row.member.flags) row.member.flags[k] = row.initial != 0;
        }
    loaded = false;
}

namespace {

/// Scripts and tests reach the profile as MenuController.FIELD; the menu's behaviour class
/// registers under the same name and so shares this table.
const bool kProfileStatics = [] {
    TypeInfo& t = TypeRegistry::instance().add("MenuController", typeid(Profile));
    TypeBuilder<Profile> b(t);
    for (const ProfileKey& row : profileKeys()) {
        if (!row.name) continue;
        if (row.member.ints) b.staticField(row.name, row.member.ints, row.member.count);
        else if (row.member.floats) b.staticField(row.name, row.member.floats, row.member.count);
        else b.staticField(row.name, row.member.flags, row.member.count);
    }
    b.onReset(&Profile::resetToInitial);
    return true;
}();

}  // namespace

}  // namespace puka
