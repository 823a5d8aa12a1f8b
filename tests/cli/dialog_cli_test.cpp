// The dialog command: without a display it fails at once with its own exit status and changes
// nothing; on a display (Xvfb) the dialog opens, and closing its window is Cancel.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "cli_fixture.h"

#ifdef KVX_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace {

constexpr int kNotShown = 3;
constexpr const char* kStored = "[korset]\ncode=9\nzc7=126\n";

class DialogCli : public kvxtest::CliFolder {
protected:
    void SetUp() override {
        CliFolder::SetUp();
        Shell("mkdir -p config/Quorix");
        Write("config/Quorix/korset.ini", kStored);
    }
    kvxtest::CliResult Run(const std::string& command) const {
        return ConfigShell(command);
    }
    std::string File() const { return Read("config/Quorix/korset.ini"); }
};

TEST_F(DialogCli, WithoutADisplayNothingIsShownAndNothingChanges) {
    const struct {
        const char* command;
        const char* says;
    } rows[] = {
        {"env -u DISPLAY -u WAYLAND_DISPLAY $K dialog", "there is no display (DISPLAY or WAYLAND_DISPLAY is not set)"},
        {"env -u DISPLAY -u WAYLAND_DISPLAY $K dialog code128", "there is no display"},
        {"env -u DISPLAY -u WAYLAND_DISPLAY $K dialog --data 'ORDER 1' --read-only", "there is no display"},
        {"env -u WAYLAND_DISPLAY DISPLAY=:31999 $K dialog", "the display cannot be opened"},  // no such server
    };
    for (const auto& row : rows) {
        const auto r = Run(row.command);
        EXPECT_EQ(r.status, kNotShown) << row.command;
        EXPECT_EQ(r.out, "") << row.command;
        EXPECT_EQ(r.err.compare(0, 37, "korvexa: the dialog cannot be shown: "), 0) << r.err;
        EXPECT_NE(r.err.find(row.says), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_EQ(File(), kStored) << row.command;
    }
    EXPECT_EQ(Shell("ls -A config/Quorix").out, "korset.ini\n");
}

TEST_F(DialogCli, CommandLineErrors) {
    const struct {
        const char* args;
        const char* says;
    } rows[] = {
        {"dialog extra", "unexpected argument 'extra'"},
        {"dialog code128 more", "unexpected argument 'more'"},
        {"dialog code128 --data x", "--data is an option of the options dialog"},
        {"dialog --data '日本'", "--data: "},  // no Windows-1252 bytes for it
        {"dialog --data $(printf '%096d' 0)", "--data holds at most 95 characters"},
    };
    for (const auto& row : rows) {
        const auto r = Run(std::string("env -u DISPLAY -u WAYLAND_DISPLAY $K ") + row.args);
        EXPECT_EQ(r.status, 2) << row.args;
        EXPECT_NE(r.err.find(row.says), std::string::npos) << row.args << ": " << r.err;
    }
    const auto help = Run("$K dialog --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Exit status: 0 OK, 1 Cancel"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("Examples:\n  korvexa dialog\n"), std::string::npos) << help.out;
}

#ifdef KVX_HAVE_X11

// An X server of the test's own, on a display number it chooses.
class Xvfb {
public:
    Xvfb() {
        if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~Xvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The shown top-level window of that title, or 0.
Window ShownWindow(Display* d, const std::string& title) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) == 0) return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        XWindowAttributes a{};
        if (XFetchName(d, children[i], &name) != 0 && name != nullptr) {
            if (title == name && XGetWindowAttributes(d, children[i], &a) != 0 && a.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

// What the window manager sends when the window's close button is pressed.
void Close(Display* d, Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
}

TEST_F(DialogCli, OnADisplayTheDialogOpensAndClosingItIsCancel) {
    const Xvfb server;
    if (server.display().empty()) GTEST_SKIP() << "no Xvfb installed (scripts/setup.sh installs it)";
    Display* d = XOpenDisplay(server.display().c_str());
    ASSERT_NE(d, nullptr);
    const struct {
        const char* args;
        const char* title;
    } rows[] = {
        {"dialog --data 'ORDER 1'", "Bandwise options"},
        {"dialog code128", "Code 128 Control codes"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args);
        // The toolkit's allocations live as long as the process: no leak check of the tool here.
        const std::string command = "cd '" + dir_ + "' && export XDG_CONFIG_HOME=\"$PWD/config\" DISPLAY=" +
                                    server.display() +
                                    " GDK_BACKEND=x11 NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory GTK_CSD=1"
                                    " ASAN_OPTIONS=detect_leaks=0 && exec '" KVX_CLI "' " + row.args + " >out 2>err";
        const pid_t tool = fork();
        ASSERT_GE(tool, 0);
        if (tool == 0) {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        Window w = 0;
        int status = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline && waitpid(tool, &status, WNOHANG) == 0) {
            if (w == 0 && (w = ShownWindow(d, row.title)) != 0) Close(d, w);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (waitpid(tool, &status, WNOHANG) == 0) {  // still open: it hung
            kill(tool, SIGKILL);
            waitpid(tool, &status, 0);
        }
        EXPECT_NE(w, 0u) << "the dialog did not open: " << Read("err");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status << ": " << Read("err");
        EXPECT_EQ(Read("out"), "");
        EXPECT_EQ(File(), kStored) << "Cancel saves nothing";
    }
    XCloseDisplay(d);
}

#endif  // KVX_HAVE_X11

}  // namespace
