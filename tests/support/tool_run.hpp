#pragma once
// Runs one of the project's command-line tools through the shell and keeps what it printed.

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace ot::test {

struct ToolRun {
    int status;          // exit status; -1 when the tool could not be started or did not exit
    std::string output;  // stdout and stderr
};

// Runs `tool` (quoted here) with `args` as the shell reads them.
inline ToolRun runTool(const std::string& tool, const std::string& args) {
    const std::string command = "'" + tool + "' " + args + " 2>&1";
    ToolRun run{-1, {}};
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) run.output.append(buf, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace ot::test
