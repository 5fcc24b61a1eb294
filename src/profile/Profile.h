// The player's profile in memory: process-wide fields that both scenes read and write, each
// saved under a preference-store key. Scripts name them MenuController.FIELD. What the game
// knows of each field (its key, type, default, range) is its row in profile/ProfileKeys, whose
// source also holds the walks over the table declared here (load, reset, ...); a change
// of a balance goes through profile/Balance's gain and spend, which store it at once.
#pragma once
#include <cstdint>
#include <string>

#include "engine/PrefStore.h"

namespace puka {

/// Defaults a read returns when the key is absent (the starting profile).
namespace defaults {
inline constexpr int kHeart = 5;
inline constexpr int kEnergy = 5;
inline constexpr int kShield = 1;
inline constexpr int kMagnet = 1;
inline constexpr int kGun = 1;
inline constexpr int kSupport = 1;
inline constexpr int kFirstShieldCount = 1;  // "Vshield1"
inline constexpr int kFirstSkinProgress = 10;  // "skinpv1"
inline constexpr int kVolume = 100;  // "VolMusic", "VolAmbience", "VolEffects"
inline constexpr int kSaverFrameRate = 30;  // frames per second with "FrameSaver" on
}  // namespace defaults

struct Profile {
    static constexpr int kSlots = 10;  // shield levels, quests, skins

    static inline int coin = 0;
    static inline int diamond = 0;
    static inline int heart = 0;
    static inline int energy = 0;
    static inline float times = 0;  // best run time, s
    static inline int shieldValue = 0;
    static inline int shieldDamage = 0;  // 1 while a shield absorbs hits in a run; not saved
    static inline int TutorialActive = 0;
    static inline int ticketSpin = 0;
    static inline int magnetIvalue = 0;
    static inline int gunIvalue = 0;
    static inline int supportIvalue = 0;
    static inline int shieldIvalue[kSlots] = {};
    static inline int questValue[kSlots] = {};
    static inline int cekQuest[kSlots] = {};
    static inline int cekDoneQuest[kSlots] = {};
    static inline int tempHeart = 0;
    static inline int skinProValue[kSlots] = {};
    static inline int skinValue = 0;
    static inline int lucky = 0;
    static inline int dataRate = 0;
    static inline int clickEndless = 0;
    static inline bool cekrate = false;  // not saved
    // Comfort settings: 0/1 switches and 0..100 volume percentages, saved at once when changed.
    static inline int reducedMotion = 0;
    static inline int frameSaver = 0;
    static inline int volMusic = defaults::kVolume;
    static inline int volAmbience = defaults::kVolume;
    static inline int volEffects = defaults::kVolume;

    /// Set by the first load (a menu's start): until then the fields hold their initial values,
    /// not the player's.
    static inline bool loaded = false;

    /// Reads every saved field from the store; returns "Mcode", which the menu keeps in an
    /// instance field.
    static int load(const PrefStore& store);
    /// Every field load() reads, as "name=value" lines in the table's order: two profiles that
    /// read back the same give the same text.
    [[nodiscard]] static std::string savedText();
    /// Reads only the comfort fields (part of load); out-of-range values are brought into range.
    static void loadComfort(const PrefStore& store);
    /// Writes the comfort fields to the store (not committed; the caller saves).
    static void storeComfort(PrefStore& store);
    /// Back to the values before the first load (a fresh application).
    static void resetToInitial();
};

/// Store keys that code outside the profile table reads or writes itself (a profile field's key
/// is in its row only: gain, spend and put find it from the field).
namespace keys {
inline constexpr const char* kCode = "Mcode";
inline constexpr const char* kSound = "SOUND";
inline constexpr const char* kPrivacy = "Sprivacy";
inline constexpr const char* kReducedMotion = "ReducedMotion";
inline constexpr const char* kFrameSaver = "FrameSaver";
/// 0/1, default 1: reminders are handed to the desktop's scheduler when the game exits.
inline constexpr const char* kDesktopReminders = "DesktopReminders";
inline constexpr const char* kGhost = "Ghost";  // int: 1 the best run's ghost runs beside the cat (default), 0 not
// text: the name shown on boards and kept with each recorded run (whose run a ghost is); empty: none given
inline constexpr const char* kPlayerName = "PlayerName";
inline constexpr const char* kBoardShare = "BoardShare";  // int: 1 new best runs go to the online board, 0 not (default)
}  // namespace keys

/// A 0/1 setting saved under `key` that is on until the player turns it off (the desktop
/// reminders, the ghost).
inline bool switchedOn(const PrefStore& prefs, const char* key) { return prefs.getInt(key, 1) != 0; }

}  // namespace puka
