/*
 * Runs the built game through a shell pipe to collect its output and exit status, and produces ids
 * of processes that have already ended.
 */
#include "tests/support/GameProcess.h"

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

GameRun runGame(const std::string& args) {
    std::string cmd = std::string(OPENHAUL_BINARY_DIR) + "/openhaul " + args + " 2>&1";
    GameRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

long endedProcessId() {
    pid_t child = ::fork();
    // _exit skips the atexit handlers and stdio buffers copied from the parent.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

}  // namespace test
