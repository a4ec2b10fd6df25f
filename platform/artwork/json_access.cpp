// Typed access to the artwork's JSON with messages (json_access.h).
#include "platform/artwork/json_access.h"

#include <algorithm>
#include <cctype>

namespace platform::artwork {

std::string quote(const std::string& s) {
    constexpr size_t kShown = 80;
    if (s.size() <= kShown) return "\"" + s + "\"";
    size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // a character boundary
    return "\"" + s.substr(0, cut) + "...\"";
}

namespace {

std::string typeName(const json& v) { return v.type_name(); }

// A value as a message shows it: numbers and short texts as they are, anything else by its type
// (a value may be nested deep or be megabytes long).
std::string summary(const json& v) {
    if (v.is_string()) return quote(v.get_ref<const std::string&>());
    if (v.is_array() || v.is_object()) return "an " + typeName(v);
    return v.dump();
}

}  // namespace

const json& expectObject(const Where& w, const json& v, const std::string& what) {
    if (!v.is_object()) w.fail(what + " must be an object, not " + typeName(v));
    return v;
}

const json& expectArray(const Where& w, const json& v, const std::string& what, size_t minSize) {
    if (!v.is_array()) w.fail(what + " must be an array, not " + typeName(v));
    if (v.size() < minSize) w.fail(what + " needs at least " + std::to_string(minSize) + " values");
    return v;
}

double number(const Where& w, const json& v, const std::string& what) {
    if (!v.is_number()) w.fail(what + " must be a number, not " + typeName(v));
    return v.get<double>();
}

// A whole number from `lo` to `hi`; one that does not fit is refused, never wrapped.
int integer(const Where& w, const json& v, const std::string& what, int lo, int hi) {
    if (!v.is_number_integer()) w.fail(what + " must be a whole number, not " + summary(v));
    int64_t n = v.get<int64_t>();
    bool wrapped = v.is_number_unsigned() && n < 0;  // above the signed 64-bit range
    if (wrapped || n < lo || n > hi)
        w.fail(what + " must be from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not " + v.dump());
    return static_cast<int>(n);
}

std::string string(const Where& w, const json& v, const std::string& what) {
    if (!v.is_string()) w.fail(what + " must be a string, not " + typeName(v));
    return v.get<std::string>();
}

bool boolean(const Where& w, const json& v, const std::string& what) {
    if (!v.is_boolean()) w.fail(what + " must be true or false, not " + typeName(v));
    return v.get<bool>();
}

// Numbers of an array of exactly `n` numbers ("rect": [x, y, w, h]).
std::vector<double> numbers(const Where& w, const json& v, const std::string& what, size_t n) {
    expectArray(w, v, what);
    if (v.size() != n) w.fail(what + " needs " + std::to_string(n) + " numbers, has " + std::to_string(v.size()));
    std::vector<double> out;
    for (const auto& x : v) out.push_back(number(w, x, what));
    return out;
}

void allowKeys(const Where& w, const json& obj, const std::set<std::string>& allowed, const std::string& what) {
    for (const auto& [key, value] : obj.items()) {
        if (!allowed.count(key)) w.fail("unknown key \"" + key + "\" in " + what);
    }
}

// "#rrggbb" or "#rrggbbaa".
std::pair<uint32_t, double> colour(const Where& w, const json& v, const std::string& what) {
    std::string s = string(w, v, what);
    bool hex = s.size() > 1 && s[0] == '#' &&
               std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!hex || (s.size() != 7 && s.size() != 9)) w.fail(what + " must be \"#rrggbb\" or \"#rrggbbaa\", not " + quote(s));
    uint32_t rgb = static_cast<uint32_t>(std::stoul(s.substr(1, 6), nullptr, 16));
    double alpha = s.size() == 9 ? std::stoul(s.substr(7, 2), nullptr, 16) / 255.0 : 1.0;
    return {rgb, alpha};
}

}  // namespace platform::artwork
