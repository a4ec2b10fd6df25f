// Reading files from a folder the program does not control (the artwork, its sounds).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A regular file opened for reading, or the fault that kept it closed ("a FIFO, not a regular
// file"). A FIFO, a device or a folder is refused without reading: opening is non-blocking and
// the kind is checked again on the open file, so nothing waits on a writer that never comes and
// nothing reads an endless device.
class RegularFile {
public:
    explicit RegularFile(const std::string& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // "" once open.
    const std::string& fault() const { return fault_; }
    // Its size when it was opened.
    uint64_t size() const { return size_; }
    // Reads up to `length` bytes from `offset` into `out`: fewer only where the file ends. False,
    // with the fault set, when reading fails.
    bool readAt(uint64_t offset, std::size_t length, std::string& out);
    // Reads the whole file, of at most `maxBytes`, into `out`; false with the fault set.
    bool readAll(std::size_t maxBytes, std::string& out);

private:
    int fd_ = -1;
    uint64_t size_ = 0;
    std::string fault_;
};

// Reads a whole regular file of at most `maxBytes` into `bytes`; returns "" or the fault.
std::string readRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes);

}  // namespace platform
