// Saves of several processes and threads at once, and savers killed at any moment: no value a
// save stored is lost, the file is always whole, and drawings never wait for a save's disk.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <glib.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "korvexa_platform.h"
#include "settings/settings_fixture.h"

namespace {

using kvxtest::SettingsTest;

constexpr int kWriters = 3;
constexpr int kNamesEach = 4;  // writer w owns zc(4w) ... zc(4w + 3)
const char* const kOthers = "[other]\nkeep=me\n[korset]\nmine=kept\n";

std::string SlotName(int writer, int k) { return "zc" + std::to_string(writer * kNamesEach + k); }
std::string Text(int value) { return std::to_string(value); }
// The value of save i of a writer: 1 to 250, never a slot's default.
int ValueOf(int i) { return 1 + i % 250; }

std::string Stored(const std::string& name) {
    char text[256];
    return KvxGetStoredSetting(name.c_str(), text, sizeof text, nullptr) == 1 ? text : "<default>";
}

// What the other processes' saves must leave: the group and the value the library does not know.
bool OthersKept(const std::string& file) {
    GKeyFile* f = g_key_file_new();
    bool kept = g_key_file_load_from_file(f, file.c_str(), G_KEY_FILE_NONE, nullptr);
    for (const auto& [group, key, value] : {std::tuple{"other", "keep", "me"}, std::tuple{"korset", "mine", "kept"}}) {
        gchar* got = g_key_file_get_value(f, group, key, nullptr);
        kept = kept && got != nullptr && std::string(got) == value;
        g_free(got);
    }
    g_key_file_free(f);
    return kept;
}

class ConcurrentStore : public SettingsTest {
protected:
    std::vector<std::string> Folder() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(home_ + "/Quorix")) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    static bool IsTemporary(const std::string& name) {
        return std::regex_match(name, std::regex(R"(\.kvx-[A-Za-z0-9]{8}\.tmp)"));
    }
};

// Three processes each save values of their own, one at a time, 300 times, and check before
// every save that all their values are still what they saved last: a save that read the file
// before another's and wrote after it would bring an old value back.
TEST_F(ConcurrentStore, ThreeProcessesSavingAtOnceLoseNoValue) {
    WriteSettingsFile(kOthers);
    constexpr int kSaves = 300;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int lost = 0;
            std::vector<std::string> mine(kNamesEach, "<default>");
            for (int i = 0; i < kSaves; ++i) {
                for (int k = 0; k < kNamesEach; ++k) lost += Stored(SlotName(w, k)) != mine[static_cast<size_t>(k)];
                const int k = i % kNamesEach;
                if (KvxSetStoredSetting(SlotName(w, k).c_str(), Text(ValueOf(i)).c_str()) != 1) _exit(100);
                mine[static_cast<size_t>(k)] = Text(ValueOf(i));
            }
            _exit(std::min(lost, 99));
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "values of writer " << child << " came back old (100: a save failed)";
    }
    for (int w = 0; w < kWriters; ++w)
        for (int k = 0; k < kNamesEach; ++k)
            EXPECT_EQ(Stored(SlotName(w, k)), Text(ValueOf(kSaves - kNamesEach + k))) << SlotName(w, k);
    EXPECT_TRUE(OthersKept(SettingsFile()));
}

// Threads of one process as well: every value each thread saved is there at the end.
TEST_F(ConcurrentStore, ThreadsSavingAtOnceLoseNoValue) {
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([w] {
            for (int i = 0; i < 40; ++i) KvxSetStoredSetting(SlotName(w, i % kNamesEach).c_str(), Text(ValueOf(i)).c_str());
        });
    std::thread full([] {
        for (int i = 0; i < 20; ++i) KvxSetStoredSetting("code", Text(i % 30).c_str());
    });
    for (auto& t : threads) t.join();
    full.join();
    for (int w = 0; w < kWriters; ++w)
        for (int k = 0; k < kNamesEach; ++k) EXPECT_EQ(Stored(SlotName(w, k)), Text(ValueOf(36 + k))) << SlotName(w, k);
    EXPECT_EQ(Stored("code"), "19");
}

// Savers killed at random moments, round after round: after each round the file is whole, holds
// what the other programs put there, and every value a saver was told was saved (or the one it
// was saving when it died); nothing but the file and its lock is left in the folder.
TEST_F(ConcurrentStore, KilledSaversLoseNothingThatWasSaved) {
    WriteSettingsFile(kOthers);
    std::mt19937 rng(27);
    std::vector<int> confirmed(kWriters, -1);  // the last save each writer was told had been made
    for (int round = 0; round < 15; ++round) {
        std::vector<pid_t> children;
        std::vector<int> pipes;
        for (int w = 0; w < kWriters; ++w) {
            int fds[2];
            ASSERT_EQ(pipe(fds), 0);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(fds[0]);
                for (int i = confirmed[static_cast<size_t>(w)] + 1;; ++i) {
                    if (KvxSetStoredSetting(SlotName(w, 0).c_str(), Text(ValueOf(i)).c_str()) != 1) _exit(1);
                    if (write(fds[1], &i, sizeof i) != sizeof i) _exit(2);
                }
            }
            close(fds[1]);
            children.push_back(child);
            pipes.push_back(fds[0]);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 20000));
        for (pid_t child : children) kill(child, SIGKILL);
        for (int w = 0; w < kWriters; ++w) {
            waitpid(children[static_cast<size_t>(w)], nullptr, 0);
            int i = 0;
            while (read(pipes[static_cast<size_t>(w)], &i, sizeof i) == sizeof i) confirmed[static_cast<size_t>(w)] = i;
            close(pipes[static_cast<size_t>(w)]);
        }
        ASSERT_TRUE(OthersKept(SettingsFile())) << "round " << round;
        for (int w = 0; w < kWriters; ++w) {
            const int last = confirmed[static_cast<size_t>(w)];
            const std::string value = Stored(SlotName(w, 0));
            const bool saved = last < 0 ? value == "<default>" : value == Text(ValueOf(last));
            // The one it was saving may have been made without its writer hearing of it.
            if (!saved) confirmed[static_cast<size_t>(w)] = last + 1;
            EXPECT_TRUE(saved || value == Text(ValueOf(last + 1))) << "round " << round << " " << SlotName(w, 0) << " "
                                                                  << value << " after " << last;
        }
        // A saver killed between linking its finished file in and renaming it onto the settings
        // leaves it under the one name it has for them; the next save removes it.
        const std::vector<std::string> names = Folder();
        EXPECT_TRUE(names.size() == 2 || (names.size() == 3 && IsTemporary(names[0]))) << "round " << round;
        EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()),
                  (std::vector<std::string>{"korset.ini", "korset.ini.lock"})) << "round " << round;
    }
    ASSERT_EQ(KvxSetStoredSetting("zused", "0"), 1);
    EXPECT_EQ(Folder(), (std::vector<std::string>{"korset.ini", "korset.ini.lock"}));
}

// A save that waits for another process's save holds nothing that a drawing with the stored
// settings needs: while another process holds the lock, BarCdin waits and BarCdp draws.
TEST_F(ConcurrentStore, ASaveWaitingForAnotherProcessDoesNotHoldUpDrawings) {
    WriteSettingsFile("[korset]\ncode=8\n");
    const int other = open((SettingsFile() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX), 0);  // as another process in the middle of its save
    std::atomic<bool> saved{false};
    std::thread saver([&] {
        BarParams p = kvxtest::Block(9, "SAVE");
        BarCdin(&p, nullptr);
        saved = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(saved) << "the save did not wait for the other process";
    auto drawing = std::async(std::launch::async, [] {
        char elements[512] = {};
        return BarCdp("DRAWN", elements);
    });
    EXPECT_EQ(drawing.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the drawing waited for the save";
    flock(other, LOCK_UN);
    close(other);
    saver.join();
    if (drawing.valid()) EXPECT_GT(drawing.get(), 0);
    EXPECT_EQ(Stored("code"), "9");
}

}  // namespace
