/*
 * Implements the conversions of the dynamic values and the named-property storage of plain objects
 * and lists. numberToString, toInt32 and stringToNumber do the number work, and Value's conversion
 * and equality methods switch on the variant's alternative and call them. Objects keep dynamic
 * properties in a vector in insertion order and search it linearly; List adds canonical indices
 * and "length" on top and hands every other name to the Object methods.
 */
#include "platform/core/value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace platform {

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Only canonical indices count. At most nine digits keeps the value below 1e9 with no overflow,
// and no leading zero is allowed, so "0" is index 0 while "01" is an ordinary property name.
bool parseIndex(std::string_view name, size_t& out) {
    if (name.empty() || name.size() > 9) return false;
    size_t v = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<size_t>(c - '0');
    }
    if (name.size() > 1 && name[0] == '0') return false;
    out = v;
    return true;
}
}  // namespace

std::string numberToString(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    if (d == 0) return "0";
    // The shortest round-trip digits and their decimal exponent, then the runtime's layout:
    // plain decimals from 1e-6 up to below 1e21, an exponent ("1e+21", "1.5e-7") outside.
    char buf[64];
    // Without a precision, to_chars gives the shortest digits that read back to the same double,
    // as d.ddde±XX. For 1234.5 that is "1.2345e+03": the digits become "12345" (k = 5) and n = 3 +
    // 1 = 4, so the second branch below puts the point after four digits and gives "1234.5".
    auto res = std::to_chars(buf, buf + sizeof buf, std::abs(d), std::chars_format::scientific);
    std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
    size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos))
        if (c != '.') digits += c;
    int k = static_cast<int>(digits.size());
    int n = std::atoi(std::string(sci.substr(ePos + 1)).c_str()) + 1;  // point after n digits
    std::string out = d < 0 ? "-" : "";
    // More examples: 100 gives digits "1" with n = 3, padded to "100". 0.000001 gives n = -5 and
    // is written "0.000001". 1e21 (n = 22) and 1.5e-7 (n = -6) fall outside the plain ranges and
    // become "1e+21" and "1.5e-7".
    if (k <= n && n <= 21) {
        out += digits + std::string(static_cast<size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<size_t>(n)) + "." + digits.substr(static_cast<size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0." + std::string(static_cast<size_t>(-n), '0') + digits;
    } else {
        out += digits.substr(0, 1);
        if (k > 1) out += "." + digits.substr(1);
        out += (n - 1 < 0 ? "e-" : "e+") + std::to_string(std::abs(n - 1));
    }
    return out;
}

int32_t toInt32(double d) {
    if (!std::isfinite(d)) return 0;
    double t = std::trunc(d);
    // -1 truncates to -1, and fmod keeps that sign, so m becomes 4294967295 and the final cast
    // gives -1. 4294967297.9 truncates and wraps to 1.
    double m = std::fmod(t, 4294967296.0);
    if (m < 0) m += 4294967296.0;
    uint32_t u = static_cast<uint32_t>(m);
    return static_cast<int32_t>(u);
}

double stringToNumber(std::string_view s) {
    // White space is trimmed from both ends first, so "  12 " reads as 12 and text of only white
    // space reads as 0.
    size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    std::string_view t = s.substr(b, e - b);
    if (t.empty()) return 0;
    // Hexadecimal needs a digit after "0x" and takes no sign. "-0x10" and a bare "0x" both reach
    // the decimal scan below and give NaN at the x.
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        double v = 0;
        for (char c : t.substr(2)) {
            int digit;
            if (c >= '0' && c <= '9') digit = c - '0';
            else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            else return std::numeric_limits<double>::quiet_NaN();
            v = v * 16 + digit;
        }
        return v;
    }
    std::string_view body = t;
    bool neg = false;
    if (body[0] == '+' || body[0] == '-') {
        neg = body[0] == '-';
        body = body.substr(1);
    }
    if (body == "Infinity") return neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    // Only plain decimal forms: digits, one point, an optional exponent.
    bool digits = false, point = false, exp = false;
    // The scan accepts digits, one point before any exponent, and an "e" only after a digit. The
    // "e" may be followed by a sign and must be followed by at least one more character, which
    // must be a digit. So "1e+" and "e5" give NaN, while ".5" and "5." are accepted.
    for (size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point && !exp) {
            point = true;
        } else if ((c == 'e' || c == 'E') && digits && !exp) {
            exp = true;
            if (i + 1 < body.size() && (body[i + 1] == '+' || body[i + 1] == '-')) ++i;
            if (i + 1 >= body.size()) return std::numeric_limits<double>::quiet_NaN();
        } else {
            return std::numeric_limits<double>::quiet_NaN();
        }
    }
    if (!digits) return std::numeric_limits<double>::quiet_NaN();
    // strtod needs terminated text, so a copy of the trimmed text, sign included, is made. The
    // scan above limits it to plain decimals; without the scan, strtod would also take hexadecimal
    // and "nan" or "inf" spellings.
    std::string copy(t);
    return std::strtod(copy.c_str(), nullptr);
}

bool Value::truthy() const {
    switch (type()) {
        case Type::Undefined:
        case Type::Null: return false;
        case Type::Boolean: return asBoolean();
        case Type::Number: return asNumber() != 0 && !std::isnan(asNumber());
        case Type::String: return !asString().empty();
        case Type::Object: return true;
    }
    return false;
}

double Value::toNumber() const {
    switch (type()) {
        case Type::Undefined: return std::numeric_limits<double>::quiet_NaN();
        case Type::Null: return 0;
        case Type::Boolean: return asBoolean() ? 1 : 0;
        case Type::Number: return asNumber();
        case Type::String: return stringToNumber(asString());
        case Type::Object: return std::numeric_limits<double>::quiet_NaN();
    }
    return 0;
}

int32_t Value::toInt32() const { return platform::toInt32(toNumber()); }

std::string Value::toString() const {
    switch (type()) {
        case Type::Undefined: return "undefined";
        case Type::Null: return "null";
        case Type::Boolean: return asBoolean() ? "true" : "false";
        case Type::Number: return numberToString(asNumber());
        case Type::String: return asString();
        case Type::Object: return asObject()->toString();
    }
    return {};
}

bool Value::strictEquals(const Value& o) const {
    if (type() != o.type()) return false;
    switch (type()) {
        case Type::Undefined:
        case Type::Null: return true;
        case Type::Boolean: return asBoolean() == o.asBoolean();
        case Type::Number: return asNumber() == o.asNumber();
        case Type::String: return asString() == o.asString();
        case Type::Object: return asObject() == o.asObject();
    }
    return false;
}

bool Value::looseEquals(const Value& o) const {
    if (isNullish() || o.isNullish()) return isNullish() && o.isNullish();
    if (type() == o.type()) return strictEquals(o);
    // An object equals only the same object. It is never converted for comparison with a number or
    // text. The remaining mixes compare as numbers, so "1" equals true, and "" equals 0 because
    // empty text reads as 0.
    if (isObject() || o.isObject()) return false;
    return toNumber() == o.toNumber();
}

const Value* Object::findDynamic(std::string_view name) const {
    for (const auto& [k, v] : dynamic_)
        if (k == name) return &v;
    return nullptr;
}

Value Object::get(std::string_view name) const {
    const Value* v = findDynamic(name);
    return v ? *v : Value();
}

// Setting an existing name replaces its value in place, so the name keeps its position in the key
// order; a new name goes to the end.
void Object::set(std::string_view name, const Value& value) {
    for (auto& [k, v] : dynamic_) {
        if (k == name) {
            v = value;
            return;
        }
    }
    dynamic_.emplace_back(std::string(name), value);
}

bool Object::has(std::string_view name) const { return findDynamic(name) != nullptr; }

void Object::remove(std::string_view name) {
    for (auto it = dynamic_.begin(); it != dynamic_.end(); ++it) {
        if (it->first == name) {
            dynamic_.erase(it);
            return;
        }
    }
}

std::vector<std::string> Object::keys() const {
    std::vector<std::string> out;
    out.reserve(dynamic_.size());
    for (const auto& kv : dynamic_) out.push_back(kv.first);
    return out;
}

Record::Record(std::initializer_list<std::pair<std::string, Value>> init) {
    for (const auto& [k, v] : init) set(k, v);
}

Value List::get(std::string_view name) const {
    if (name == "length") return static_cast<double>(items.size());
    size_t i;
    if (parseIndex(name, i)) return i < items.size() ? items[i] : Value();
    return Object::get(name);
}

void List::set(std::string_view name, const Value& value) {
    size_t i;
    if (parseIndex(name, i)) {
        // Writing past the end grows the list and fills the gap with undefined values: setting "5"
        // on an empty list gives six elements.
        if (i >= items.size()) items.resize(i + 1);
        items[i] = value;
        return;
    }
    if (name == "length") {
        // Setting "length" resizes the list and drops any fraction, so 2.7 gives 2. Negative
        // values, NaN and values of 1e9 or more are ignored, and "length" is never stored as a
        // dynamic property.
        double n = value.toNumber();
        if (n >= 0 && n < 1e9) items.resize(static_cast<size_t>(n));
        return;
    }
    Object::set(name, value);
}

bool List::has(std::string_view name) const {
    size_t i;
    if (parseIndex(name, i)) return i < items.size();
    return Object::has(name);
}

std::vector<std::string> List::keys() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < items.size(); ++i) out.push_back(std::to_string(i));
    auto rest = Object::keys();
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

std::string List::toString() const {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ",";
        // Null and undefined elements give empty text, so [1, null, 2] reads "1,,2".
        if (!items[i].isNullish()) out += items[i].toString();
    }
    return out;
}

}  // namespace platform
