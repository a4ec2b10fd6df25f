#include "app/gameconfig.h"

#include "app/settings.h"

int32_t gameconfig::Ad_y = 0;
std::string gameconfig::appcodestr = app::Settings::builtIn().appCode;
std::string gameconfig::playcodestr = app::Settings::builtIn().playCode;
std::string gameconfig::OsType = app::Settings::builtIn().osType;
std::string gameconfig::Ad_ID = app::Settings::builtIn().adId;
std::string gameconfig::InterAd_ID = app::Settings::builtIn().interAdId;

void gameconfig::applySettings() {
    const auto& s = app::Settings::current();
    Ad_y = 0;
    appcodestr = s.appCode;
    playcodestr = s.playCode;
    OsType = s.osType;
    Ad_ID = s.adId;
    InterAd_ID = s.interAdId;
}
