#include "app/settings.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace app {

const Settings& Settings::builtIn() {
    static const Settings s;
    return s;
}

Settings& Settings::current() {
    static Settings s;
    return s;
}

Settings Settings::fromJson(const std::string& text) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // syntax errors, and numbers out of range
        throw std::invalid_argument(std::string("malformed JSON: ") + e.what());
    }
    if (!j.is_object()) throw std::invalid_argument("the settings must be a JSON object");
    Settings s;
    auto text_ = [&](const std::string& key, const nlohmann::json& v, std::string& out) {
        if (!v.is_string()) throw std::invalid_argument("setting \"" + key + "\" must be a string");
        out = v.get<std::string>();
    };
    auto int_ = [&](const std::string& key, const nlohmann::json& v, int& out) {
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 100000)
            throw std::invalid_argument("setting \"" + key + "\" must be an integer from 0 to 100000");
        out = v.get<int>();
    };
    auto flag = [&](const std::string& key, const nlohmann::json& v, bool& out) {
        if (!v.is_boolean()) throw std::invalid_argument("setting \"" + key + "\" must be true or false");
        out = v.get<bool>();
    };
    for (const auto& [key, v] : j.items()) {
        if (key == "promoHost") text_(key, v, s.promoHost);
        else if (key == "storeHost") text_(key, v, s.storeHost);
        else if (key == "storeHost2") text_(key, v, s.storeHost2);
        else if (key == "webSiteUrl") text_(key, v, s.webSiteUrl);
        else if (key == "social1Url") text_(key, v, s.social1Url);
        else if (key == "social2Url") text_(key, v, s.social2Url);
        else if (key == "adId") text_(key, v, s.adId);
        else if (key == "interAdId") text_(key, v, s.interAdId);
        else if (key == "osType") text_(key, v, s.osType);
        else if (key == "appCode") text_(key, v, s.appCode);
        else if (key == "playCode") text_(key, v, s.playCode);
        else if (key == "os") text_(key, v, s.os);
        else if (key == "screenResolutionX") int_(key, v, s.screenResolutionX);
        else if (key == "screenResolutionY") int_(key, v, s.screenResolutionY);
        else if (key == "adsFail") flag(key, v, s.adsFail);
        else if (key == "headlessInterstitials") flag(key, v, s.headlessInterstitials);
        else {
            throw std::invalid_argument("unknown setting \"" + key + "\"");
        }
    }
    return s;
}

}  // namespace app
