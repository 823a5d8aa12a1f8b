// batch: one symbol per line of a file, in one process, made durable together at the end.
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "arguments.h"
#include "commands.h"
#include "data_checks.h"
#include "korvexa_platform.h"
#include "output.h"
#include "symbol_options.h"
#include "symbology_names.h"

namespace kvxcli {
namespace {

// One CSV row: fields split at commas outside double quotes, "" a quote inside them.
std::vector<std::string> SplitRow(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    if (quoted) throw Failure{"a quoted field is not closed"};
    return fields;
}

std::string Trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t"), last = s.find_last_not_of(" \t");
    return first == std::string::npos ? "" : s.substr(first, last - first + 1);
}

bool IsHeading(const std::vector<std::string>& fields) {
    static const char* const kNames[] = {"data", "output", "symbology"};
    if (fields.size() > 3) return false;
    for (size_t i = 0; i < fields.size(); ++i)
        if (NormalName(Trim(fields[i])) != kNames[i]) return false;
    return true;
}

std::string FileName(const std::string& pattern, size_t line) {
    std::string name = pattern;
    for (size_t at; (at = name.find("{n}")) != std::string::npos;) name.replace(at, 3, std::to_string(line));
    return name;
}

// A bar on a terminal: at most a few redraws a second.
class Progress {
public:
    explicit Progress(size_t total) : total_(total), shown_(isatty(STDERR_FILENO) && total > 1) {}
    ~Progress() {
        if (shown_) std::fprintf(stderr, "\r\033[K");
    }
    void Step(size_t done) {
        const auto now = std::chrono::steady_clock::now();
        if (!shown_ || (done < total_ && now - last_ < std::chrono::milliseconds(100))) return;
        last_ = now;
        constexpr size_t kWidth = 30;
        const size_t filled = kWidth * done / total_;
        std::fprintf(stderr, "\r[%s%s] %zu/%zu", std::string(filled, '#').c_str(),
                     std::string(kWidth - filled, '.').c_str(), done, total_);
        std::fflush(stderr);
    }

private:
    size_t total_;
    bool shown_;
    std::chrono::steady_clock::time_point last_{};
};

// The files written, made durable with one sync of each file system they are on; 0, or the
// errno value of the first folder that failed.
int SyncFolders(const std::vector<std::string>& files) {
    std::set<std::string> folders;
    for (const std::string& f : files) {
        const size_t slash = f.rfind('/');
        folders.insert(slash == std::string::npos ? "." : slash == 0 ? "/" : f.substr(0, slash));
    }
    std::set<dev_t> synced;
    int error = 0;
    for (const std::string& folder : folders) {
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat st{};
        if (fd < 0 || fstat(fd, &st) != 0 || (synced.insert(st.st_dev).second && syncfs(fd) != 0))
            error = error != 0 ? error : errno;
        if (fd >= 0) close(fd);
    }
    return error;
}

struct Row {
    size_t line;
    std::vector<std::string> fields;  // data, then the output file and the symbology if given
};

// Messages about rows, printed by line at the end.
class Notes {
public:
    void Add(size_t line, const std::string& message) { items_.push_back({line, message}); }
    size_t size() const { return items_.size(); }
    // The first few, so that a batch that fails throughout says so in a screenful.
    void Print(const char* kind) {
        constexpr size_t kShown = 20;
        std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < items_.size() && i < kShown; ++i)
            std::fprintf(stderr, "korvexa: line %zu: %s\n", items_[i].first, items_[i].second.c_str());
        if (items_.size() > kShown) std::fprintf(stderr, "korvexa: ... and %zu more %s\n", items_.size() - kShown, kind);
    }

private:
    std::vector<std::pair<size_t, std::string>> items_;
};

std::vector<Row> ReadRows(std::istream& in, bool utf8, Notes& failures) {
    std::vector<Row> rows;
    size_t number = 0;
    for (std::string line; std::getline(in, line);) {
        if (++number == 1 && utf8) line = WithoutByteOrderMark(std::move(line));  // a CSV file saved by a spreadsheet
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        try {
            std::vector<std::string> fields =
                line.find_first_of(",\"") == std::string::npos ? std::vector<std::string>{line} : SplitRow(line);
            if (rows.empty() && failures.size() == 0 && IsHeading(fields)) continue;
            if (fields.size() > 3) throw Failure{"a row holds at most 3 fields: data, output file, symbology"};
            rows.push_back({number, std::move(fields)});
        } catch (const Failure& f) {
            failures.Add(number, f.message);
        }
    }
    return rows;
}

// What drawing one row gave: the file written, or why not, and a warning.
struct Outcome {
    bool written = false;
    std::string target, failure, warning;
};

Outcome DrawRow(const Row& row, const SymbolOptions& symbol, const DataChecks& checks, const Placement& place,
                const std::string& pattern) {
    Outcome out;
    try {
        SymbolRequest r = symbol.request();
        r.typed = symbol.Convert(row.fields[0]);
        if (row.fields.size() > 2 && !Trim(row.fields[2]).empty()) r.params.code = ParseCode(Trim(row.fields[2]));
        PrepareRequest(r);  // the block's data, for the checks of its standard
        checks.Apply(r.params);
        const std::string given = row.fields.size() > 1 ? Trim(row.fields[1]) : "";
        const std::string target = given.empty() ? FileName(pattern, row.line) : given;
        DrawToTarget(r, place, target, &out.warning);
        out.written = true;
        out.target = target;
    } catch (const Failure& f) {
        out.failure = f.message;
    } catch (const UsageError& u) {
        out.failure = u.message;
    }
    return out;
}

// Draws every row, on `jobs` threads at once; the outcomes by row, whatever order they were drawn in.
std::vector<Outcome> DrawRows(const std::vector<Row>& rows, const SymbolOptions& symbol, const DataChecks& checks,
                              const Placement& place, const std::string& pattern, unsigned jobs) {
    std::vector<Outcome> outcomes(rows.size());
    Progress progress(rows.size());
    std::mutex progressMutex;
    std::atomic<size_t> done{0};
    auto finished = [&] {
        const size_t n = done.fetch_add(1) + 1;
        const std::lock_guard<std::mutex> guard(progressMutex);
        progress.Step(n);
    };
    std::atomic<size_t> next{0};
    auto work = [&] {
        // Each thread's files are synced at the end, all together.
        const KvxBOOL syncing = KvxSetFileSync(0);
        for (size_t i; (i = next.fetch_add(1)) < rows.size();) {
            outcomes[i] = DrawRow(rows[i], symbol, checks, place, pattern);
            finished();
        }
        KvxSetFileSync(syncing);
    };
    std::vector<std::thread> threads;
    const size_t helpers = std::min<size_t>(jobs, rows.size()) > 1 ? std::min<size_t>(jobs, rows.size()) - 1 : 0;
    for (size_t t = 0; t < helpers; ++t) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    return outcomes;
}

// The processors this process may run on.
unsigned Cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

int RunBatch(const Command& self, const std::vector<std::string>& args) {
    SymbolOptions symbol;
    Placement place;
    std::string pattern = "{n}.png", code;
    Arguments a(self);
    a.Section("Batch options");
    a.Value("output", 'o', "PATTERN", "file names for rows without one; {n} is the line number (default {n}.png)",
            [&pattern](const std::string& v) { pattern = v; });
    a.Value("code", 0, "CODE", "the symbology of rows without one (default Code 39)",
            [&code](const std::string& v) { code = v; });
    unsigned jobs = Cores();
    a.Value("jobs", 'j', "N", "symbols drawn at once, on N threads (default: one for each processor)",
            [&jobs](const std::string& v) {
                const int32_t n = ParseInt(v, "--jobs");
                if (n < 1 || n > 1024) throw UsageError{"--jobs must be from 1 to 1024"};
                jobs = static_cast<unsigned>(n);
            });
    place.AddTo(a);
    symbol.AddTo(a);
    DataChecks checks;
    checks.AddTo(a);
    const auto rest = a.Parse(args);
    if (!rest) return kExitOk;
    if (rest->size() != 1) throw UsageError{"'batch' needs one file of symbols (- for standard input)"};
    if (!code.empty()) symbol.request().params.code = ParseCode(code);
    if (pattern == "-") throw UsageError{"a batch writes files: -o takes a file name pattern with {n}"};

    const std::string& source = (*rest)[0];
    std::ifstream file;
    if (source != "-") {
        file.open(source, std::ios::binary);
        if (!file) throw Failure{source + ": " + std::strerror(errno)};
    }
    std::istream& in = source == "-" ? std::cin : file;
    Notes failures, warnings;
    const std::vector<Row> rows = ReadRows(in, symbol.utf8(), failures);
    if (pattern.find("{n}") == std::string::npos) {
        for (const Row& row : rows)
            if (row.fields.size() < 2 || Trim(row.fields[1]).empty())
                throw UsageError{"rows without a file name need a pattern with {n}: -o '" + pattern + "' names one file"};
    }
    place.FormatFor(FileName(pattern, 1));  // a pattern the tool cannot write is a usage error

    // One sync at the end instead of one per file.
    std::vector<std::string> written;
    const std::vector<Outcome> outcomes = DrawRows(rows, symbol, checks, place, pattern, jobs);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Outcome& o = outcomes[i];
        if (o.written) written.push_back(o.target);
        if (!o.failure.empty()) failures.Add(rows[i].line, o.failure);
        if (!o.warning.empty()) warnings.Add(rows[i].line, "warning: " + o.warning);
    }
    const int syncError = SyncFolders(written);

    warnings.Print("warnings");
    failures.Print("failures");
    std::printf("%zu symbols written, %zu failed\n", written.size(), failures.size());
    if (syncError != 0) std::fprintf(stderr, "korvexa: the files could not be synced to disk: %s\n", std::strerror(syncError));
    return failures.size() == 0 && syncError == 0 ? kExitOk : kExitFailed;
}

}  // namespace

const Command kBatchCommand = {
    "batch", "batch FILE [options]", "many symbols: one per line or CSV row of FILE",
    "Draws one symbol per line of FILE (- reads standard input). A line is the data, or a CSV\n"
    "row: data, output file, symbology (the last two may be left out or empty; a field holding\n"
    "a comma or a quote is quoted, \"\" a quote inside it). A first row 'data,output,symbology'\n"
    "is a heading. The options apply to every row. Failures are listed by line at the end, and\n"
    "the exit status is 1 when any row failed; the files are synced to disk once, at the end.\n"
    "Symbols are drawn on one thread for each processor at once (--jobs sets how many).\n",
    "  korvexa batch codes.txt --code \"Code 128\" -o 'labels/{n}.png'\n"
    "  korvexa batch labels.csv --dpi 300\n"
    "  seq 1000 1200 | korvexa batch - --code code39 -o '{n}.svg'\n",
    RunBatch};

}  // namespace kvxcli
