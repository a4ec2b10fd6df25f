// Artwork messages quote names and values from the files, which may hold anything: a message is
// made one line of bounded length, its control characters escaped, before it is thrown.
#pragma once

#include "platform/core/escape_controls.h"

namespace platform::artwork {

using platform::oneLine;

}  // namespace platform::artwork
