#include "databar_reading.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "korvexa_platform.h"


namespace kvx::test {

Symbol DrawDataBarSymbol(int32_t code, const std::string& data, int32_t orien, int pixels) {
    BarParams p = kvxtest::Block(code, data);
    p.orien = orien;
    p.shtext = 0;
    LOGFONTA font = kvxtest::TestFont(8);
    const bool vertical = orien == 1 || orien == 2;
    RECT rect = vertical ? RECT{0, 0, 1200, 9000} : RECT{0, 0, 9000, 1200};
    HMETAFILE mf = nullptr;
    BarCodem(nullptr, &rect, &font, &p, &mf, nullptr);
    Symbol s;
    s.errcode = p.errcode;
    s.text = p.text;
    if (!mf) return s;
    s.modules = p.nmod;
    const int along = pixels * p.nmod;
    const int across = along * 1200 / 9000;
    s.image = vertical ? kvxtest::PlayToGrey(mf, across, along, 10 * pixels)
                       : kvxtest::PlayToGrey(mf, along, across, 10 * pixels);
    KvxDeleteMetaFile(mf);
    return s;
}

Reading ReadWithZxing(const kvxtest::GreyImage& image, const std::string& format) {
    const kvxtest::Decoded d = kvxtest::DecodeLinear(image, format);
    return {d.ok, d.text, d.identifier};
}

bool HaveZbar() { return std::system("command -v zbarimg >/dev/null 2>&1") == 0; }

std::vector<std::string> ReadWithZbar(const std::vector<std::string>& paths) {
    std::string cmd = "zbarimg -q";
    for (const std::string& p : paths) cmd += " '" + p + "'";
    cmd += " 2>/dev/null";
    std::vector<std::string> lines;
    if (FILE* f = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, f)) {
            std::string s(buf);
            while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
            lines.push_back(s);
        }
        pclose(f);
    }
    return lines;
}

}  // namespace kvx::test
