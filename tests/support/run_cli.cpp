#include "support/run_cli.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kvxtest {
namespace {

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

CliResult RunCli(const std::string& cli, const std::vector<std::string>& args) {
    char errPath[] = "/tmp/kvx-cli-err-XXXXXX";
    const int fd = mkstemp(errPath);
    if (fd >= 0) close(fd);
    std::string command = Quote(cli);
    for (const std::string& a : args) command += " " + Quote(a);
    command += " 2>" + Quote(errPath);
    CliResult result{-1, "", ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe != nullptr) {
        std::array<char, 4096> buffer;
        size_t n;
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
        const int status = pclose(pipe);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    result.err = Slurp(errPath);
    std::remove(errPath);
    return result;
}

CliResult RunCli(const std::string& cli, std::initializer_list<std::string> args) {
    return RunCli(cli, std::vector<std::string>(args));
}

}  // namespace kvxtest
