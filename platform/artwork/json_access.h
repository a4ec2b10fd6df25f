// Typed access to the artwork's JSON, with messages that say where a fault is: the file, the
// symbol and what is wrong, quoting the file's own text within bounds. Shared by the readers of
// the artwork loader (loader.cpp, drawing_reader.cpp, library_checks.cpp).
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/artwork/loader.h"
#include "platform/core/escape_controls.h"

namespace platform::artwork {

using json = nlohmann::json;

// A text from a file as a message quotes it: the first 80 bytes.
std::string quote(const std::string& s);

// Where we are, for messages: "assets/screens/start.json: symbol "StartScreen": ...".
struct Where {
    std::string file;
    std::string symbol;

    [[noreturn]] void fail(const std::string& what) const {
        std::string m = file;
        if (!symbol.empty()) m += ": symbol " + quote(symbol);
        throw ArtworkError(oneLine(m + ": " + what));
    }
};

using Limits = ArtworkLimits;

const json& expectObject(const Where& w, const json& v, const std::string& what);
const json& expectArray(const Where& w, const json& v, const std::string& what, size_t minSize = 0);
double number(const Where& w, const json& v, const std::string& what);
// A whole number from `lo` to `hi`; one that does not fit is refused, never wrapped.
int integer(const Where& w, const json& v, const std::string& what, int lo = INT_MIN, int hi = INT_MAX);
std::string string(const Where& w, const json& v, const std::string& what);
bool boolean(const Where& w, const json& v, const std::string& what);
// Numbers of an array of exactly `n` numbers ("rect": [x, y, w, h]).
std::vector<double> numbers(const Where& w, const json& v, const std::string& what, size_t n);
void allowKeys(const Where& w, const json& obj, const std::set<std::string>& allowed, const std::string& what);
// "#rrggbb" or "#rrggbbaa": the colour and its alpha.
std::pair<uint32_t, double> colour(const Where& w, const json& v, const std::string& what);

}  // namespace platform::artwork
