// Artwork messages quote names and values from the files, which may hold anything: a message is
// made one line of bounded length, its control characters escaped, before it is thrown.
#pragma once

#include <string>

#include "platform/core/escape_controls.h"

namespace platform::artwork {

inline std::string oneLine(const std::string& message) {
    constexpr std::size_t kMaxBytes = 600;
    std::string out;
    // Character by character (a UTF-8 lead byte and its continuation bytes), so that the cut
    // splits neither a character nor an escape.
    for (std::size_t i = 0; i < message.size();) {
        std::size_t end = i + 1;
        while (end < message.size() && (static_cast<unsigned char>(message[end]) & 0xC0) == 0x80) ++end;
        const std::string escaped = escapeControls(message.substr(i, end - i));
        if (out.size() + escaped.size() > kMaxBytes) return out + "...";
        out += escaped;
        i = end;
    }
    return out;
}

}  // namespace platform::artwork
