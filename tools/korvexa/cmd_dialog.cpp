// dialog: the options dialog over the stored settings, or the Code 128 control codes dialog,
// with the choices saved on OK.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "arguments.h"
#include "commands.h"
#include "korvexa_platform.h"
#include "windows1252.h"

namespace kvxcli {
namespace {

constexpr int kExitCancel = 1;
constexpr int kExitNotShown = 3;
constexpr size_t kDialogData = 95;  // the dialog's buffer holds 96 bytes

bool HaveDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

int NotShown() {
    std::fprintf(stderr, "korvexa: %s\n",
                 HaveDisplay() ? "the dialog cannot be shown: the display cannot be opened, or the dialog module "
                                 "libkorvexa-gtk.so is not installed beside the library"
                               : "the dialog cannot be shown: there is no display (DISPLAY or WAYLAND_DISPLAY is not set)");
    return kExitNotShown;
}

// The Code 128 dialog changes the process's control characters only: they are saved here.
int Code128() {
    if (Code128Dlg() == 0) return kExitCancel;
    for (int k = 0; k < 12; ++k) {
        const std::string name = "zc" + std::to_string(k);
        if (!KvxSetStoredSetting(name.c_str(), std::to_string(get128Controls(k)).c_str()))
            throw Failure{"the control characters cannot be saved: the settings file cannot be written"};
    }
    return kExitOk;
}

int RunDialog(const Command& self, const std::vector<std::string>& args) {
    std::string data;
    bool readOnly = false;
    Arguments a(self);
    a.Value("data", 0, "TEXT", "the text \"Barcode data\" starts with (at most 95 characters)",
            [&data](const std::string& v) {
                try {
                    data = Utf8ToWindows1252(v);
                } catch (const Failure& f) {
                    throw UsageError{"--data: " + f.message};
                }
                if (data.size() > kDialogData) throw UsageError{"--data holds at most 95 characters"};
            });
    a.Flag("read-only", 0, "\"Barcode data\" cannot be changed", [&readOnly] { readOnly = true; });
    const auto rest = a.Parse(args);
    if (!rest) return kExitOk;
    const bool code128 = !rest->empty() && (*rest)[0] == "code128";
    if (!rest->empty() && !code128) throw UsageError{"unexpected argument '" + (*rest)[0] + "': 'dialog' or 'dialog code128'"};
    if (rest->size() > 1) throw UsageError{"unexpected argument '" + (*rest)[1] + "'"};
    if (code128 && !a.Given().empty()) throw UsageError{a.Given().front() + " is an option of the options dialog"};

    BarCdrd(nullptr, nullptr);  // the dialogs start from the settings file, control characters too
    if (!KvxCanShowDialogs()) return NotShown();
    if (code128) return Code128();
    char buffer[kDialogData + 1] = {};
    std::memcpy(buffer, data.data(), data.size());
    int32_t enable = readOnly ? 0 : 1;
    if (BarAsk(buffer, &enable) == 0) return kExitCancel;  // BarAsk saves on OK
    if (buffer[0] != '\0') std::printf("%s\n", Windows1252ToUtf8(buffer).c_str());
    return kExitOk;
}

}  // namespace

const Command kDialogCommand = {
    "dialog", "dialog [--data TEXT] [--read-only]\n       korvexa dialog code128",
    "the options dialog over the stored settings, or the Code 128 dialog",
    "Opens the options dialog, in which the stored settings ('korvexa settings') are chosen,\n"
    "and saves them on OK; the text of \"Barcode data\" is then printed. 'dialog code128'\n"
    "opens the Code 128 control codes dialog and saves the control characters on OK. A dialog\n"
    "needs a display (DISPLAY or WAYLAND_DISPLAY) and the module libkorvexa-gtk.so.\n\n"
    "Exit status: 0 OK, 1 Cancel (nothing changes), 2 the command line is wrong, 3 the dialog\n"
    "cannot be shown (nothing changes).\n",
    "  korvexa dialog\n"
    "  korvexa dialog --data 'ORDER 4711' && korvexa draw --stored 'ORDER 4711' -o order.png\n"
    "  korvexa dialog code128\n",
    RunDialog};

}  // namespace kvxcli
