#include "platform/core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// What a path is when it is not a regular file, for messages.
std::string fileKind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "something else";
}

}  // namespace

std::string readRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return std::string("cannot read the file: ") + std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return fileKind(st.st_mode) + ", not a regular file";
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::string("cannot read the file: ") + std::strerror(errno);
    std::string fault;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) fault = "not a regular file";
    else if (static_cast<uint64_t>(st.st_size) > maxBytes)
        fault = std::to_string(st.st_size) + " bytes, more than " + std::to_string(maxBytes);
    bytes.clear();
    char buffer[65536];
    while (fault.empty()) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fault = std::string("cannot read the file: ") + std::strerror(errno);
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
        if (bytes.size() > maxBytes) fault = "grew beyond " + std::to_string(maxBytes) + " bytes while read";
    }
    ::close(fd);
    return fault;
}

}  // namespace platform
