// Artwork messages quote names and values from the files, which may hold anything: a message is
// made one line of bounded length before it is thrown.
#pragma once

#include <cstdio>
#include <string>

namespace platform::artwork {

inline std::string oneLine(const std::string& message) {
    constexpr std::size_t kMaxBytes = 600;
    std::string out;
    for (unsigned char c : message) {
        if (out.size() >= kMaxBytes) {
            // Cut on a character boundary.
            while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
            if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
            return out + "...";
        }
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else out += static_cast<char>(c);
    }
    return out;
}

}  // namespace platform::artwork
