// A scratch folder for the tool's files, and shell commands run in it.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/run_cli.h"

namespace kvxtest {

class CliFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/kvx-cli-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    bool Exists(const std::string& name) const { return access(Path(name).c_str(), F_OK) == 0; }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }

    // Runs a shell command in the folder; $K is the tool. Standard error goes to err.
    CliResult Shell(const std::string& command) const {
        const std::string err = dir_ + ".stderr";  // beside the folder, so that it lists only the tool's files
        const std::string full = "cd '" + dir_ + "' && K='" + std::string(KVX_CLI) + "' && { " + command + " ; } 2>'" + err + "'";
        CliResult result{-1, "", ""};
        FILE* pipe = popen(full.c_str(), "r");
        if (pipe == nullptr) return result;
        std::array<char, 4096> buffer;
        size_t n;
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
        const int status = pclose(pipe);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(err, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        result.err = text.str();
        std::remove(err.c_str());
        return result;
    }

    // Shell with a configuration home in the folder: the tool's stored settings are its own,
    // never the real ~/.config.
    CliResult ConfigShell(const std::string& command) const {
        return Shell("export XDG_CONFIG_HOME=\"$PWD/config\" HOME=\"$PWD/home\"; " + command);
    }

    // The file read back whole, with the size the tool's line for it says (ToolFileReadsBack).
    std::string ReadsBack(const std::string& name, const std::string& said = "") const {
        return ToolFileReadsBack(Path(name), said);
    }

    std::string dir_;
};

// The PNG signature.
inline bool IsPng(const std::string& bytes) { return bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }

}  // namespace kvxtest
