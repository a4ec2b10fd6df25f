// The program's configuration: store identifiers, platform type, ad identifiers and the button
// offset Ad_y that the screens add to their buttons.
#pragma once

#include <cstdint>
#include <string>

class gameconfig {
public:
    // Vertical offset added to the screens' main buttons when they are set up.
    static int32_t Ad_y;
    static std::string appcodestr;
    static std::string playcodestr;
    static std::string OsType;
    static std::string Ad_ID;
    static std::string InterAd_ID;

    // Takes the values of the current settings (start of a run, tests).
    static void applySettings();
};
