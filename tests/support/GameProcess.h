#pragma once
#include <string>

namespace test {

struct GameRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs the built game executable with these arguments and waits for it to end.
GameRun runGame(const std::string& args);

// The id of a process that has ended (a child that exited and was reaped), for files named after
// the process that made them.
long endedProcessId();

}  // namespace test
