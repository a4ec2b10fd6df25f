// Reading a whole file from a folder the program does not control (the artwork, its sounds).
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Reads a whole regular file of at most `maxBytes` into `bytes`; returns "" or the fault ("a FIFO,
// not a regular file"). A FIFO, a device or a folder is refused without reading: opening is
// non-blocking and the kind is checked again on the open file, so nothing waits on a writer that
// never comes and nothing reads an endless device.
std::string readRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes);

}  // namespace platform
