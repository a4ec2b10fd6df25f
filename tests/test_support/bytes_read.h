#pragma once
// Bytes this process has read through system calls so far (read() and the like), from the
// kernel's count in /proc/self/io; 0 where the kernel does not say. Tests compare two readings
// to show that a reader stopped within its bound.
#include <cstdint>
#include <fstream>
#include <string>

namespace test_support {

inline uint64_t bytesReadByThisProcess() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

}  // namespace test_support
