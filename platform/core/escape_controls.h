// Text from outside (a server's reply, names in the artwork) made safe to print: it can neither
// drive the terminal nor break the line it is written on.
#pragma once

#include <string>

namespace platform {

// The text with its control characters written as escapes: "\n", "\r", "\t", "\xNN" for the
// other C0 controls and DEL, "\u00NN" for the C1 controls (U+0080 to U+009F, which some
// terminals obey). With keepLayout, line breaks and tabs stay as they are.
std::string escapeControls(const std::string& text, bool keepLayout = false);

}  // namespace platform
