#include "app/settings.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/artwork/one_line.h"
#include "platform/core/process_state.h"

namespace app {

namespace {

using json = nlohmann::json;

// Where a text stops being JSON, and why: "line 3, column 5: syntax error while parsing object
// key - unexpected '}'; expected string literal". The text is read again with nothing built, for
// the position: a number too large for a double says none of its own.
std::string jsonFault(const std::string& text) {
    struct FaultFinder : nlohmann::json_sax<json> {
        std::size_t at = 0;
        std::string why;
        bool null() override { return true; }
        bool boolean(bool) override { return true; }
        bool number_integer(number_integer_t) override { return true; }
        bool number_unsigned(number_unsigned_t) override { return true; }
        bool number_float(number_float_t, const string_t&) override { return true; }
        bool string(string_t&) override { return true; }
        bool binary(binary_t&) override { return true; }
        bool start_object(std::size_t) override { return true; }
        bool key(string_t&) override { return true; }
        bool end_object() override { return true; }
        bool start_array(std::size_t) override { return true; }
        bool end_array() override { return true; }
        bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
            at = position;
            why = e.what();
            return false;
        }
    } finder;
    json::sax_parse(text, &finder);
    // "[json.exception.parse_error.101] parse error at line 1, column 9: syntax error ..." and
    // "[json.exception.out_of_range.406] number overflow parsing '1e999'": the reason alone.
    std::string why = finder.why;
    if (auto tag = why.find("] "); tag != std::string::npos) why.erase(0, tag + 2);
    if (why.rfind("parse error", 0) == 0) why.erase(0, why.find(": ") + 2);
    // The position counts the characters read, the last of them (or the end of the text) the one
    // at fault; its line starts after the last line break before it (rfind's npos + 1 is 0).
    const std::size_t at = finder.at, fault = std::min(at == 0 ? 0 : at - 1, text.size());
    const std::size_t lineStart = fault == 0 ? 0 : text.rfind('\n', fault - 1) + 1;
    const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(lineStart), '\n');
    return "line " + std::to_string(line) + ", column " + std::to_string(at - lineStart) + ": " + why;
}

}  // namespace

const Settings& Settings::builtIn() {
    static const Settings s;
    return s;
}

Settings& Settings::current() {
    static Settings s;
    return s;
}

namespace {
const platform::ProcessStateReset kBuiltInSettings{platform::ResetOrder::StaticState,
                                                   [] { Settings::current() = Settings::builtIn(); }};
}  // namespace

Settings Settings::fromJson(const std::string& text) {
    json j = json::parse(text, nullptr, false);  // syntax errors, and numbers out of range
    if (j.is_discarded()) throw std::invalid_argument(platform::artwork::oneLine("malformed JSON at " + jsonFault(text)));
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
