/*
 * Holds the configuration in static fields seeded from the built-in settings, with a registered
 * reset that returns to them and closes the store. applySettings copies a settings object into the
 * fields; openStore opens the local store and drops stored values that fail the checks the
 * promotion reply also uses; ConfigUpdate then lays the stored offset and identifier over the
 * fields. openStore must come before ConfigUpdate, or ConfigUpdate sees no stored values.
 */
#include "app/gameconfig.h"

#include <cctype>
#include <cmath>

#include "app/settings.h"
#include "platform/core/process_state.h"
#include "platform/core/runtime.h"

int32_t gameconfig::Ad_y = 0;
std::shared_ptr<platform::LocalStore> gameconfig::shareobjstatic;
std::string gameconfig::appcodestr = app::Settings::builtIn().appCode;
std::string gameconfig::playcodestr = app::Settings::builtIn().playCode;
std::string gameconfig::OsType = app::Settings::builtIn().osType;
std::string gameconfig::Ad_ID = app::Settings::builtIn().adId;
std::string gameconfig::InterAd_ID = app::Settings::builtIn().interAdId;

namespace {
// Back to the built-in values, with no store open.
const platform::ProcessStateReset kBuiltInConfig{platform::ResetOrder::StaticState, [] {
    gameconfig::applySettings(app::Settings::builtIn());
    gameconfig::shareobjstatic = nullptr;
}};
}  // namespace

void gameconfig::applySettings() { applySettings(app::Settings::current()); }

void gameconfig::applySettings(const app::Settings& s) {
    // Ad_y has no setting: it starts at 0 and only a stored value or a promotion reply moves it.
    Ad_y = 0;
    appcodestr = s.appCode;
    playcodestr = s.playCode;
    OsType = s.osType;
    Ad_ID = s.adId;
    InterAd_ID = s.interAdId;
}

namespace {

bool goodAdY(const platform::Value& v) {
    if (!v.isNumber()) return false;
    double d = v.asNumber();
    // The whole-number test refuses 12.5 although it lies in range; NaN fails it as well.
    return d == std::trunc(d) && gameconfig::usableAdY(d);
}

bool goodAdId(const platform::Value& v) {
    // A stored null is accepted because a promotion reply without an identifier writes null.
    return v.isNull() || (v.isString() && gameconfig::wellFormedAdId(v.asString()));
}

}  // namespace

bool gameconfig::usableAdY(double offset) { return offset >= kMinAdY && offset <= kMaxAdY; }

bool gameconfig::wellFormedAdId(const std::string& id) {
    // The length counts bytes, not characters.
    if (id.empty() || id.size() > kMaxAdIdLength) return false;
    for (unsigned char c : id) {
        bool ok = std::isalnum(c) || c == '-' || c == '_' || c == '/' || c == '~' || c == '.' || c == ':';
        if (!ok) return false;
    }
    return true;
}

void gameconfig::openStore(const std::string& folder) {
    shareobjstatic = platform::LocalStore::open(STORE_NAME, folder);
    auto drop = [](const char* key) {
        shareobjstatic->remove(key);
        platform::trace(std::string("local store: stored ") + key + " ignored (wrong kind or size)");
    };
    // An absent key is left alone; only present keys with unusable values are removed and traced.
    if (shareobjstatic->has("Ad_y") && !goodAdY(shareobjstatic->get("Ad_y"))) drop("Ad_y");
    if (shareobjstatic->has("Ad_ID") && !goodAdId(shareobjstatic->get("Ad_ID"))) drop("Ad_ID");
}

void gameconfig::ConfigUpdate() {
    platform::Value storedY = shareobjstatic ? shareobjstatic->get("Ad_y") : platform::Value();
    // A missing Ad_y skips the identifier too, so an Ad_ID stored on its own is not applied.
    if (!storedY.isNullish()) {
        // A stored 0 is skipped and Ad_y keeps its current value.
        if (storedY.toNumber() != 0) Ad_y = storedY.toInt32();
        platform::Value storedId = shareobjstatic->get("Ad_ID");
        // "noad" asks to keep the built-in identifier. So does a stored identifier with no
        // value: the ads service is never initialised without an identifier.
        if (!storedId.isNullish() && !(storedId.isString() && storedId.asString() == "noad")) Ad_ID = storedId.toString();
    }
    // Traced even when nothing was stored, then showing the current values, such as 0 and the
    // built-in identifier.
    platform::trace(std::to_string(Ad_y) + "====" + Ad_ID);
}
