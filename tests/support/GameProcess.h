#pragma once
#include <string>

namespace test {

struct GameRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs the built game executable with these arguments and waits for it to end.
GameRun runGame(const std::string& args);

}  // namespace test
