/*
 * Sends standard error into an anonymous in-memory file while the object lives, then puts it back
 * and traces each non-empty captured line as "WHAT: line".
 */
#include "platform/window/library_lines.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "platform/core/runtime.h"

namespace platform {

LibraryLinesToTrace::LibraryLinesToTrace(std::string what) : what_(std::move(what)) {
    // Flushing first sends text already buffered to the real terminal rather than into the
    // capture. If the memory file cannot be made, nothing is redirected.
    std::cerr.flush();
    std::fflush(stderr);
    captured_ = ::memfd_create("tallimoo-library-lines", MFD_CLOEXEC);
    if (captured_ < 0) return;
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    // When dup2 fails, saved_ returns to -1, so the destructor restores nothing and reads nothing
    // back.
    if (saved_ >= 0 && ::dup2(captured_, STDERR_FILENO) < 0) {
        ::close(saved_);
        saved_ = -1;
    }
}

LibraryLinesToTrace::~LibraryLinesToTrace() {
    if (saved_ >= 0) {
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    if (captured_ < 0) return;
    std::string text(kMaxBytes, '\0');
    // pread reads from offset 0 whatever the write position, and at most kMaxBytes, so longer
    // output is cut there.
    ssize_t n = saved_ >= 0 ? ::pread(captured_, text.data(), text.size(), 0) : 0;
    ::close(captured_);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    // Empty lines are skipped, and a last line without a newline is still traced.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) trace(what_ + ": " + text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace platform
