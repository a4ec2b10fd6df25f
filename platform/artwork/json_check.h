// One pass over JSON text that builds nothing, for files that may hold anything (symbol files,
// the settings file): it stops where the text nests deeper than a bound, where an object names a
// key twice (when asked), or where the text stops being JSON. Text that passes is then built by
// json::parse without a callback. The library's parser with a callback would check the same as it
// builds, but each object that ends there looks through all of its parent for a value the
// callback dropped: an array of 200,000 empty objects took 12 s.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::artwork {

class JsonCheck : public nlohmann::json_sax<nlohmann::json> {
public:
    enum class Fault { None, TooDeep, DuplicateKey, Malformed };

    JsonCheck(int maxDepth, bool refuseDuplicateKeys) : maxDepth_(maxDepth), refuseDuplicateKeys_(refuseDuplicateKeys) {}

    // Reads the text (once for each checker).
    Fault run(const std::string& text) {
        nlohmann::json::sax_parse(text, this);
        return fault_;
    }

    // Of a DuplicateKey: the key.
    const std::string& duplicateKey() const { return key_; }
    // Of a Malformed text: the characters read up to the fault, the last of them (or the end of
    // the text) the one at fault, and the library's reason with its tag taken off ("parse error at
    // line 1, column 9: syntax error ...", "number overflow parsing '1e999'").
    std::size_t position() const { return position_; }
    const std::string& reason() const { return reason_; }

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        if (refuseDuplicateKeys_) keys_.emplace_back();
        return deeper();
    }
    bool key(string_t& k) override {
        if (!refuseDuplicateKeys_ || keys_.back().insert(k).second) return true;
        key_ = k;
        return stop(Fault::DuplicateKey);
    }
    bool end_object() override {
        if (refuseDuplicateKeys_) keys_.pop_back();
        return --depth_, true;
    }
    bool start_array(std::size_t) override { return deeper(); }
    bool end_array() override { return --depth_, true; }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
        position_ = position;
        reason_ = e.what();
        if (auto tag = reason_.find("] "); tag != std::string::npos) reason_.erase(0, tag + 2);
        return stop(Fault::Malformed);
    }

private:
    bool deeper() { return ++depth_ <= maxDepth_ || stop(Fault::TooDeep); }
    bool stop(Fault f) {
        fault_ = f;
        return false;
    }

    int maxDepth_;
    bool refuseDuplicateKeys_;
    int depth_ = 0;
    std::vector<std::set<std::string>> keys_;  // of each object open, when duplicates are refused
    Fault fault_ = Fault::None;
    std::string key_;
    std::size_t position_ = 0;
    std::string reason_;
};

}  // namespace platform::artwork
