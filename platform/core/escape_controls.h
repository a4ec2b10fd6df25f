// Text from outside (a server's reply, names in the artwork, a settings key, a script's words, a
// path) made safe to print: it can neither drive the terminal nor break the line it is written on.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// The text with its control characters written as escapes: "\n", "\r", "\t", "\xNN" for the
// other C0 controls (NUL among them) and DEL, "\u00NN" for the C1 controls (U+0080 to U+009F,
// which some terminals obey). With keepLayout, line breaks and tabs stay as they are.
std::string escapeControls(const std::string& text, bool keepLayout = false);

// A message that quotes outside text, made one line of bounded length: its control characters
// escaped, and cut after kMaxMessageBytes (between characters, never inside one or inside an
// escape), "..." marking the cut.
constexpr std::size_t kMaxMessageBytes = 600;
std::string oneLine(const std::string& message);

}  // namespace platform
