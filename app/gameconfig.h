// The program's configuration: store identifiers, platform type, ad identifiers, the button
// offset Ad_y that the screens add to their buttons, and the local store "Pemberlo" in which
// the cross-promotion replies leave "Ad_y" and "Ad_ID" for the next launch.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/services/local_store.h"

namespace app {
struct Settings;
}

class gameconfig {
public:
    // Vertical offset added to the screens' main buttons when they are set up.
    static int32_t Ad_y;
    // The local store "Pemberlo"; null until openStore() (ConfigUpdate then sees no stored keys).
    static std::shared_ptr<platform::LocalStore> shareobjstatic;
    static std::string appcodestr;
    static std::string playcodestr;
    static std::string OsType;
    static std::string Ad_ID;
    static std::string InterAd_ID;

    static constexpr const char* STORE_NAME = "Pemberlo";
    // Longest banner identifier taken from the store; a longer one is dropped.
    static constexpr std::size_t kMaxAdIdLength = 256;
    // The button offsets that keep the centre of every button the screens move (start, help,
    // win, lost, the pause panel's resume) on the stage, where a player can tap it.
    static constexpr int32_t kMinAdY = -300;
    static constexpr int32_t kMaxAdY = 40;

    // Whether a button offset lies within kMinAdY..kMaxAdY.
    static bool usableAdY(double offset);
    // Whether a banner identifier is well formed: 1 to kMaxAdIdLength characters, letters,
    // digits and "-_/~.:" only ("ca-app-pub-1234/5678", or the marker "noad").
    static bool wellFormedAdId(const std::string& id);

    // Takes the values of the current settings (start of a run, tests), or of those given.
    static void applySettings();
    static void applySettings(const app::Settings& settings);
    // Opens the local store in `folder` (empty: the user's data folder; without one the store is
    // kept for this run only) as shareobjstatic and drops stored keys that cannot be used: "Ad_y"
    // must be a whole number that usableAdY accepts, "Ad_ID" a well-formed identifier or null.
    static void openStore(const std::string& folder);
    // Applies the stored "Ad_y" and "Ad_ID" and traces "<Ad_y>====<Ad_ID>". Once per launch.
    static void ConfigUpdate();
};
