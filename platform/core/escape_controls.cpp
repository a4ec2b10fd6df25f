/*
 * Control bytes become escapes one byte at a time, and all other bytes are copied unchanged;
 * oneLine walks a message one UTF-8 character at a time, escaping each through escapeControls and
 * stopping before the total would pass kMaxMessageBytes.
 */
#include "platform/core/escape_controls.h"

namespace platform {

std::string escapeControls(const std::string& text, bool keepLayout) {
    auto isControl = [](unsigned char c) { return c < 0x20 || c == 0x7f; };
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // At the last byte next is 0, so a trailing lone 0xc2 is copied as is.
        auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if ((c == '\n' || c == '\t') && keepLayout) out += static_cast<char>(c);
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (isControl(c)) out += {'\\', 'x', hex[c >> 4], hex[c & 15]};
        else if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {  // U+0080..U+009F in UTF-8
            out += {'\\', 'u', '0', '0', hex[next >> 4], hex[next & 15]};
            ++i;
        } else out += static_cast<char>(c);
    }
    return out;
}

std::string oneLine(const std::string& message) {
    std::string out;
    // Character by character (a UTF-8 lead byte and its continuation bytes), so that the cut
    // splits neither a character nor an escape.
    for (std::size_t i = 0; i < message.size();) {
        std::size_t end = i + 1;
        while (end < message.size() && (static_cast<unsigned char>(message[end]) & 0xC0) == 0x80) ++end;
        // Escaping each character separately makes an escape such as "\x1b" either fit whole or be
        // left out.
        const std::string escaped = escapeControls(message.substr(i, end - i));
        // The "..." goes beyond the limit, so the result can be up to kMaxMessageBytes + 3 bytes.
        if (out.size() + escaped.size() > kMaxMessageBytes) return out + "...";
        out += escaped;
        i = end;
    }
    return out;
}

}  // namespace platform
