// A command's options, read with getopt_long: --name VALUE and --name=VALUE, short options,
// options before or after the other arguments, "--" ending the options, unknown options refused.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli.h"

namespace kvxcli {

class Arguments {
public:
    explicit Arguments(const Command& command) : command_(command) {}

    // A heading for the help of the options added after it.
    void Section(const char* title);
    // Text the help prints after the options.
    void Note(std::string text) { notes_ += text; }
    // An option without a value; shortName 0 for none.
    void Flag(const char* name, char shortName, const char* help, std::function<void()> set);
    // An option with a value, named valueName in the help.
    void Value(const char* name, char shortName, const char* valueName, const char* help,
               std::function<void(const std::string&)> set);

    // Runs the option actions in order and returns the other arguments; nullopt when --help was
    // given (the help is then printed). Throws UsageError for an unknown option or a missing value.
    std::optional<std::vector<std::string>> Parse(const std::vector<std::string>& args);

    void PrintHelp() const;

    // The options the last Parse met, as "--name", in the order given.
    const std::vector<std::string>& Given() const { return given_; }

private:
    struct Option {
        std::string name;
        char shortName;
        std::string valueName;  // empty for a flag
        std::string help;
        std::function<void(const std::string&)> set;
    };
    struct Heading {
        size_t before;  // index of the first option under it
        std::string title;
    };
    const Option* Find(int id) const;
    std::string Spelling(const Option& o) const;

    const Command& command_;
    std::vector<Option> options_;
    std::vector<Heading> headings_;
    std::vector<std::string> given_;
    std::string notes_;
};

// Checks that `rest` is CODE DATA. More words are data with a space that the shell split: the
// error shows them quoted.
void ExpectCodeAndData(const std::vector<std::string>& rest);

// " (data with spaces goes in quotes: \"A B\")" for the words of `rest` from `first` on.
std::string QuotingHint(const std::vector<std::string>& rest, size_t first);

}  // namespace kvxcli
