#include "app/settings.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

#include "platform/artwork/json_check.h"
#include "platform/core/escape_controls.h"
#include "platform/core/process_state.h"

namespace app {

namespace {

using json = nlohmann::json;

// A fault of the settings file. Messages quote keys and values from the file, which may hold
// anything.
[[noreturn]] void fail(const std::string& message) { throw std::invalid_argument(platform::oneLine(message)); }

// Reads the text once with nothing built, and fails where it nests deeper than the bound, or where
// it stops being JSON and why: "line 3, column 5: syntax error while parsing object key -
// unexpected '}'; expected string literal" (a number too large for a double is malformed too, and
// says no position of its own). What passes is built afterwards at no more than the bound's depth.
void checkJson(const std::string& text) {
    platform::artwork::JsonCheck check(Settings::kMaxJsonDepth, /*refuseDuplicateKeys=*/false);
    using Fault = platform::artwork::JsonCheck::Fault;
    const Fault fault = check.run(text);
    if (fault == Fault::None) return;
    if (fault == Fault::TooDeep) fail("JSON nested deeper than " + std::to_string(Settings::kMaxJsonDepth) + " levels");
    std::string why = check.reason();
    if (why.rfind("parse error", 0) == 0) why.erase(0, why.find(": ") + 2);
    // The position counts the characters read, the last of them (or the end of the text) the one
    // at fault; its line starts after the last line break before it (rfind's npos + 1 is 0).
    const std::size_t at = check.position(), faultAt = std::min(at == 0 ? 0 : at - 1, text.size());
    const std::size_t lineStart = faultAt == 0 ? 0 : text.rfind('\n', faultAt - 1) + 1;
    const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(lineStart), '\n');
    fail("malformed JSON at line " + std::to_string(line) + ", column " + std::to_string(at - lineStart) + ": " + why);
}

// Whether the text can stand between "http://" and the path of a request: a host name or address
// (an IPv6 address in brackets), then a colon and a port from 1 to 65535 if any. White space,
// control characters and what ends the host part of an address ("/", "?", "#", "@", a backslash)
// have no place in it.
bool usableHost(const std::string& hostPort) {
    if (hostPort.empty()) return false;
    for (unsigned char c : hostPort)
        if (c <= ' ' || c == 0x7f || std::string_view("/?#@\\").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    const bool bracketed = hostPort[0] == '[';
    const std::size_t close = bracketed ? hostPort.find(']') : std::string::npos;
    if (bracketed && (close == std::string::npos || close == 1)) return false;
    const std::size_t hostEnd = bracketed ? close + 1 : hostPort.find(':');
    if (hostEnd == 0) return false;  // no host before the port
    if (hostEnd >= hostPort.size()) return true;  // no port
    if (hostPort[hostEnd] != ':') return false;
    const std::string port = hostPort.substr(hostEnd + 1);
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    const int number = std::stoi(port);
    return number >= 1 && number <= 65535;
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
    checkJson(text);
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) fail("malformed JSON");  // checkJson has said where
    if (!j.is_object()) fail("the settings must be a JSON object");
    Settings s;
    auto text_ = [&](const std::string& key, const nlohmann::json& v, std::string& out) {
        if (!v.is_string()) fail("setting \"" + key + "\" must be a string");
        out = v.get<std::string>();
    };
    // The server's host is put into addresses as it stands: one that no request can reach is
    // refused here rather than failing quietly in every request.
    auto host = [&](const std::string& key, const nlohmann::json& v, std::string& out) {
        text_(key, v, out);
        if (!usableHost(out))
            fail("setting \"" + key + "\" must be HOST or HOST:PORT with a port from 1 to 65535, not \"" + out + "\"");
    };
    auto int_ = [&](const std::string& key, const nlohmann::json& v, int& out) {
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 100000)
            fail("setting \"" + key + "\" must be an integer from 0 to 100000");
        out = v.get<int>();
    };
    auto flag = [&](const std::string& key, const nlohmann::json& v, bool& out) {
        if (!v.is_boolean()) fail("setting \"" + key + "\" must be true or false");
        out = v.get<bool>();
    };
    for (const auto& [key, v] : j.items()) {
        if (key == "promoHost") host(key, v, s.promoHost);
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
        else fail("unknown setting \"" + key + "\"");
    }
    return s;
}

}  // namespace app
