#include "support/run_cli.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "support/image_readers.h"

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

std::string ToolFileReadsBack(const std::string& path, const std::string& said) {
    // "FORMAT WxH pixels" or "FORMAT W.WWxH.HH mm", the format's last word its kind.
    static const std::regex kSaid(R"(^(?:[A-Za-z]+ )*([A-Za-z]+) ([0-9.]+)x([0-9.]+) (pixels|mm))");
    std::smatch m;
    if (!said.empty() && !std::regex_search(said, m, kSaid)) return "the tool's line \"" + said + "\" gives no size";
    std::string kind = said.empty() ? KindOfFile(path) : m[1].str();
    for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    if (bytes.empty()) return path + ": no file, or an empty one";
    const ReadBack back = ReadBackBytes(kind, bytes);
    if (!back.ok() || said.empty()) return back.error;
    const double w = std::stod(m[2].str()), h = std::stod(m[3].str());
    if (m[4] == "pixels") {
        if (back.vector || back.image.width != w || back.image.height != h)
            return path + " is " + std::to_string(back.image.width) + "x" + std::to_string(back.image.height) +
                   " pixels; the tool said " + m[2].str() + "x" + m[3].str();
        return "";
    }
    // Millimetres to two places, from a page in points (a WMF's in thousandths of an inch).
    const double pw = back.page.width * 25.4 / 72, ph = back.page.height * 25.4 / 72;
    if (!back.vector || std::fabs(pw - w) > 0.015 || std::fabs(ph - h) > 0.015)
        return path + " is " + std::to_string(pw) + "x" + std::to_string(ph) + " mm; the tool said " + m[2].str() +
               "x" + m[3].str();
    return "";
}

}  // namespace kvxtest
