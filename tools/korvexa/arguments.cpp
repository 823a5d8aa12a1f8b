#include "arguments.h"

#include <getopt.h>

#include <cstdio>
#include <cstring>

namespace kvxcli {
namespace {

// Long options without a short letter are told apart by ids above every character.
constexpr int kFirstLongId = 256;
constexpr int kHelpId = 'h';

// An option's help from column 26, in lines of at most 75 characters broken at spaces.
void PrintWrapped(const std::string& text) {
    constexpr size_t kWidth = 75;
    size_t start = 0;
    do {
        size_t end = text.size();
        if (end - start > kWidth) {
            const size_t space = text.rfind(' ', start + kWidth);
            end = space != std::string::npos && space > start ? space : start + kWidth;
        }
        std::printf("%s%s\n", start == 0 ? "" : std::string(25, ' ').c_str(), text.substr(start, end - start).c_str());
        start = text.find_first_not_of(' ', end);
    } while (start != std::string::npos && start < text.size());
}

}  // namespace

void Arguments::Section(const char* title) { headings_.push_back({options_.size(), title}); }

void Arguments::Flag(const char* name, char shortName, const char* help, std::function<void()> set) {
    options_.push_back({name, shortName, "", help, [set](const std::string&) { set(); }});
}

void Arguments::Value(const char* name, char shortName, const char* valueName, const char* help,
                      std::function<void(const std::string&)> set) {
    options_.push_back({name, shortName, valueName, help, std::move(set)});
}

const Arguments::Option* Arguments::Find(int id) const {
    for (size_t i = 0; i < options_.size(); ++i) {
        const Option& o = options_[i];
        if ((o.shortName != 0 && id == o.shortName) || id == kFirstLongId + static_cast<int>(i)) return &o;
    }
    return nullptr;
}

std::string Arguments::Spelling(const Option& o) const { return "--" + o.name; }

std::optional<std::vector<std::string>> Arguments::Parse(const std::vector<std::string>& args) {
    std::vector<option> table;
    // '-': other arguments come back in order as option 1 (whatever POSIXLY_CORRECT says);
    // ':': a missing value is reported as ':' instead of printed.
    std::string shortOptions = "-:h";
    for (size_t i = 0; i < options_.size(); ++i) {
        const Option& o = options_[i];
        const int id = o.shortName != 0 ? o.shortName : kFirstLongId + static_cast<int>(i);
        table.push_back({o.name.c_str(), o.valueName.empty() ? no_argument : required_argument, nullptr, id});
        if (o.shortName != 0) shortOptions += std::string(1, o.shortName) + (o.valueName.empty() ? "" : ":");
    }
    table.push_back({"help", no_argument, nullptr, kHelpId});
    table.push_back({nullptr, 0, nullptr, 0});

    const std::string program = std::string("korvexa ") + command_.name;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int argc = static_cast<int>(argv.size()) - 1;

    const std::string see = " (see 'korvexa " + std::string(command_.name) + " --help')";
    std::vector<std::string> rest;
    given_.clear();
    bool help = false;
    optind = 0;  // a fresh scan: getopt keeps its place in globals
    opterr = 0;
    int id;
    while ((id = getopt_long(argc, argv.data(), shortOptions.c_str(), table.data(), nullptr)) != -1) {
        const std::string given = argv[static_cast<size_t>(optind) - 1];
        if (id == 1) {
            rest.push_back(optarg);
        } else if (id == kHelpId) {
            help = true;
        } else if (id == ':') {
            const Option* o = Find(optopt);
            throw UsageError{(o ? Spelling(*o) : given) + " needs a value" + see};
        } else if (id == '?') {
            // optopt: a short letter, the id of a known long option given a value, or 0 for an
            // unknown long option (then the argument itself names it).
            const Option* o = optopt >= kFirstLongId ? Find(optopt) : nullptr;
            if (o != nullptr) throw UsageError{Spelling(*o) + " takes no value" + see};
            const std::string name = optopt > 0 ? std::string("-") + char(optopt) : given.substr(0, given.find('='));
            throw UsageError{"unknown option '" + name + "' for '" + command_.name + "'" + see};
        } else if (const Option* o = Find(id)) {
            given_.push_back(Spelling(*o));
            o->set(optarg != nullptr ? optarg : "");
        }
    }
    for (int i = optind; i < argc; ++i) rest.push_back(argv[static_cast<size_t>(i)]);
    if (help) {
        PrintHelp();
        return std::nullopt;
    }
    return rest;
}

void Arguments::PrintHelp() const {
    std::printf("usage: korvexa %s\n\n%s", command_.synopsis, command_.description);
    if (headings_.empty() || headings_.front().before > 0) std::printf("\nOptions:\n");
    size_t heading = 0;
    for (size_t i = 0; i <= options_.size(); ++i) {
        while (heading < headings_.size() && headings_[heading].before == i)
            std::printf("\n%s:\n", headings_[heading++].title.c_str());
        if (i == options_.size()) break;
        const Option& o = options_[i];
        std::string left = o.shortName != 0 ? std::string("-") + o.shortName + ", " : "";
        left += "--" + o.name + (o.valueName.empty() ? "" : " " + o.valueName);
        if (left.size() > 22) {
            std::printf("  %s\n  %-22s ", left.c_str(), "");
        } else {
            std::printf("  %-22s ", left.c_str());
        }
        PrintWrapped(o.help);
    }
    std::printf("  %-22s %s\n", "-h, --help", "this help");
    if (!notes_.empty()) std::printf("\n%s", notes_.c_str());
    if (command_.examples != nullptr && *command_.examples != '\0') std::printf("\nExamples:\n%s", command_.examples);
}

std::string QuotingHint(const std::vector<std::string>& rest, size_t first) {
    std::string words;
    for (size_t i = first; i < rest.size(); ++i) words += (i > first ? " " : "") + rest[i];
    return " (data with spaces goes in quotes: \"" + words + "\")";
}

void ExpectCodeAndData(const std::vector<std::string>& rest) {
    if (rest.size() < 2) throw UsageError{"needs a symbology (number or name) and the data"};
    if (rest.size() > 2) throw UsageError{"unexpected argument '" + rest[2] + "'" + QuotingHint(rest, 1)};
}

}  // namespace kvxcli
