/*
 * Opens a path only when it is a regular file, and keeps a readable fault string otherwise. The
 * constructor checks the kind by path, opens the file non-blocking, then checks the open
 * descriptor again. Once fault_ is set, readAt and readAll read nothing more and return false, so
 * later calls report the first fault. readRegularFile runs the whole sequence for one file.
 */
#include "platform/core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// Reads errno where it is called, so it has to run right after the failing system call.
std::string readFault() { return std::string("cannot read the file: ") + std::strerror(errno); }

}  // namespace

RegularFile::RegularFile(const std::string& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
        fault_ = readFault();
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        fault_ = fileKind(st.st_mode) + ", not a regular file";
        return;
    }
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        fault_ = readFault();
        return;
    }
    // Checks the descriptor as well, because the path may name something else by the time it is
    // opened.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        fault_ = "not a regular file";
        ::close(fd_);
        fd_ = -1;
        return;
    }
    size_ = static_cast<uint64_t>(st.st_size);
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool RegularFile::readAt(uint64_t offset, std::size_t length, std::string& out) {
    out.resize(length);
    std::size_t got = 0;
    while (fault_.empty() && got < length) {
        ssize_t n = ::pread(fd_, out.data() + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fault_ = readFault();
        // A zero return means end of file: the loop stops, out is cut to the bytes actually read,
        // and no fault is set.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return fault_.empty();
}

bool RegularFile::readAll(std::size_t maxBytes, std::string& out) {
    out.clear();
    // The size from opening is checked first, and the loop still checks the growing output, since
    // the file may grow after it was opened.
    if (fault_.empty() && size_ > maxBytes) fault_ = std::to_string(size_) + " bytes, more than " + std::to_string(maxBytes);
    char buffer[65536];
    while (fault_.empty()) {
        ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fault_ = readFault();
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
        if (out.size() > maxBytes) fault_ = "grew beyond " + std::to_string(maxBytes) + " bytes while read";
    }
    return fault_.empty();
}

std::string readRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes) {
    RegularFile file(path);
    file.readAll(maxBytes, bytes);
    return file.fault();
}

}  // namespace platform
