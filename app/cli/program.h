// The command line of the program: options, set-up and the two ways to run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct ProgramOptions {
    bool headless = false;
    std::string script;
    std::optional<int64_t> frames;
    uint64_t seed = 1;
    bool seedGiven = false;
    std::string screenshot;
    std::string assetsDir;
    std::string storeDir;
    std::string configFile;
    bool trace = false;
    bool help = false;
};

// Parses the arguments (without the program name). Throws std::invalid_argument with a message
// for an unknown option or a missing or bad value.
ProgramOptions parseOptions(const std::vector<std::string>& args);

std::string usageText();

// Runs the program; returns the exit status (0 fine, 1 a failed expectation, 2 a usage, script
// or artwork error, a file or folder named on the command line that cannot be used, or a window
// that cannot open).
int runProgram(const std::vector<std::string>& args);

}  // namespace app
