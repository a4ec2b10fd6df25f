/*
 * Builds this game's store review address from the configured OS type and the device's OS string,
 * then opens it.
 */
#include "app/Rate_Box.h"

#include <string>

#include "app/gameconfig.h"
#include "app/settings.h"
#include "platform/http/http_client.h"
#include "platform/services/url.h"

void Rate_Box::showRating() {
    const app::Settings& s = app::Settings::current();
    // The store codes are encoded so that no code can change the shape of the address.
    std::string address;
    if (gameconfig::OsType == "IOS") {
        std::string code = platform::http::percentEncode(gameconfig::appcodestr);
        // An OS string containing "OS 7" gets the product page; every other iOS string gets the
        // user reviews page.
        if (s.os.find("OS 7") != std::string::npos)
            address = "itms-apps://" + s.storeHost + "/app/id" + code;
        else
            address = "itms-apps://" + s.storeHost +
                      "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=" + code;
    } else {
        // Every OS type but IOS uses the Android code.
        address = "market://details?id=" + platform::http::percentEncode(gameconfig::playcodestr);
    }
    platform::navigateToURL(address, "_blank");
}
