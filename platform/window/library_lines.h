// What the system's libraries print by themselves while the window or the audio output opens
// (a display library's "error: XDG_RUNTIME_DIR is invalid or not set in the environment.", "ALSA
// lib ..." lines without a sound card) is kept off the terminal and goes to the debug trace: the
// program says in one line of its own whether it opened.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// While it lives, standard error goes to a file in memory; when it ends, standard error is put
// back and each line written meanwhile is traced as "WHAT: line" (up to kMaxBytes of them).
class LibraryLinesToTrace {
public:
    static constexpr std::size_t kMaxBytes = 64 << 10;

    explicit LibraryLinesToTrace(std::string what);
    ~LibraryLinesToTrace();
    LibraryLinesToTrace(const LibraryLinesToTrace&) = delete;
    LibraryLinesToTrace& operator=(const LibraryLinesToTrace&) = delete;

private:
    std::string what_;
    int saved_ = -1;     // standard error as it was
    int captured_ = -1;  // where it goes meanwhile
};

}  // namespace platform
