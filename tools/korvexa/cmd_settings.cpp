// settings: the stored settings that the BarCd exports draw with and the options dialog edits,
// by their names in the settings file: every value and what it means, one value set, or all
// of them back to their defaults.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "commands.h"
#include "korvexa_platform.h"
#include "symbology_names.h"
#include "windows1252.h"

namespace kvxcli {
namespace {

// How a value reads, and what 'settings set' takes for it.
enum class Form {
    kSymbology,   // a catalogue code
    kChoice,      // a number naming one of `unit`'s choices
    kSwitch,      // 0 off, 1 on
    kNumber,      // a whole number from low to high, in `unit`
    kHundredths,  // 0.01 mm
    kByte,        // a colour component
    kCharacter,   // a Code 128 control character by its Windows-1252 number, 0 for none
    kFace,        // a font face name
};

struct StoredValue {
    const char* name;  // in the settings file
    Form form;
    const char* meaning;
    int32_t low, high;      // the numbers 'settings set' takes
    const char* unit = "";  // kNumber: after the number; kChoice: the choices, '|' between them
    int32_t otherwise = 0;  // kChoice: the choice a number beyond them reads as
};

constexpr int32_t kAny = INT32_MAX;
constexpr int32_t kNegative = INT32_MIN;
constexpr size_t kFaceChars = 31;
constexpr int kTextBytes = 256;  // values are read into 256 bytes

// Why a save failed, as the library tells it.
std::string NotWritten() {
    const int error = KvxGetLastFileError();
    const std::string why = error == EFBIG ? "it is larger than the 1 MiB a settings file may hold, and is kept as it is"
                            : error != 0   ? std::strerror(error)
                                           : "";
    return "the settings file cannot be written" + (why.empty() ? std::string() : " (" + why + ")") +
           "; it is in $XDG_CONFIG_HOME/Quorix, else ~/.config/Quorix";
}

// Every stored value, in the order 'settings show' lists them.
constexpr StoredValue kValues[] = {
    {"code", Form::kSymbology, "symbology", 0, kCodeCount - 1},
    {"orien", Form::kChoice, "orientation", 0, 3, "normal|left (vertical)|right (vertical)|invert (turned)", 3},
    {"units", Form::kChoice, "units of the options dialog", 0, 1, "inches|mm", 1},
    {"shtext", Form::kSwitch, "human-readable text", 0, 1},
    {"just", Form::kChoice, "text justification", 0, 2, "centred|left|right", 0},
    {"achk", Form::kSwitch, "check digit added by the library", 0, 1},
    {"schk", Form::kSwitch, "check digit shown in the text", 0, 1},
    {"margi", Form::kSwitch, "margin indicators < and >", 0, 1},
    {"hbear", Form::kSwitch, "bearer on the text side as well", 0, 1},
    {"transp", Form::kSwitch, "transparent background", 0, 1},
    {"ebear", Form::kSwitch, "bearers over the quiet zones", 0, 1},
    {"ex1", Form::kSwitch, "first symbology-specific option", 0, 1},
    {"ex2", Form::kSwitch, "second symbology-specific option", 0, 1},
    {"nom", Form::kSwitch, "nominal size at nompc percent", 0, 1},
    {"nompc", Form::kNumber, "nominal size percentage (scales from 11 to 399)", 0, kAny, "%"},
    {"reduc", Form::kNumber, "bar width reduction (negative: of the narrow module)", kNegative, kAny, "%"},
    {"xmils", Form::kNumber, "fixed module width (0: stretched to the size)", 0, kAny, "mils"},
    {"cspace", Form::kNumber, "text spread over the symbol (from 10, at most 100)", 0, kAny, "%"},
    {"bsize", Form::kHundredths, "bearer thickness", 0, kAny},
    {"msize", Form::kNumber, "quiet zone (negative: modules, positive: 0.01 mm)", kNegative, kAny},
    {"ratio", Form::kNumber, "wide-to-narrow ratio in tenths (0: 25, else 20 to 30)", 0, kAny},
    {"brdr", Form::kNumber, "blank border", 0, kAny, "x 0.2 mm"},
    {"wd", Form::kHundredths, "symbol width", 0, kAny},
    {"ht", Form::kHundredths, "symbol height", 0, kAny},
    {"fontnm", Form::kFace, "font face", 0, 0},
    {"fonht", Form::kNumber, "font size", 1, 1000, "points"},
    {"fbold", Form::kSwitch, "bold text", 0, 1},
    {"fital", Form::kSwitch, "italic text", 0, 1},
    {"fred", Form::kByte, "bar colour, red", 0, 255},
    {"fgrn", Form::kByte, "bar colour, green", 0, 255},
    {"fblu", Form::kByte, "bar colour, blue", 0, 255},
    {"bred", Form::kByte, "background colour, red", 0, 255},
    {"bgrn", Form::kByte, "background colour, green", 0, 255},
    {"bblu", Form::kByte, "background colour, blue", 0, 255},
    {"zc0", Form::kCharacter, "Code 128 DEL", 0, 255},
    {"zc1", Form::kCharacter, "Code 128 FNC3", 0, 255},
    {"zc2", Form::kCharacter, "Code 128 FNC2", 0, 255},
    {"zc3", Form::kCharacter, "Code 128 Shift", 0, 255},
    {"zc4", Form::kCharacter, "Code 128 CodeC", 0, 255},
    {"zc5", Form::kCharacter, "Code 128 CodeB", 0, 255},
    {"zc6", Form::kCharacter, "Code 128 CodeA", 0, 255},
    {"zc7", Form::kCharacter, "Code 128 FNC1", 0, 255},
    {"zc8", Form::kCharacter, "Code 128 StartA", 0, 255},
    {"zc9", Form::kCharacter, "Code 128 StartB", 0, 255},
    {"zc10", Form::kCharacter, "Code 128 StartC", 0, 255},
    {"zc11", Form::kCharacter, "Code 128 NUL", 0, 255},
    {"zused", Form::kSwitch, "Code 128 control characters above in use", 0, 1},
};

std::vector<std::string> Choices(const StoredValue& v) {
    std::vector<std::string> choices;
    std::string_view rest = v.unit;
    for (size_t bar; (bar = rest.find('|')) != std::string_view::npos; rest.remove_prefix(bar + 1))
        choices.emplace_back(rest.substr(0, bar));
    choices.emplace_back(rest);
    return choices;
}

const StoredValue& Find(const std::string& given) {
    std::string name;
    for (unsigned char c : given) name += static_cast<char>(std::tolower(c));
    for (const StoredValue& v : kValues)
        if (name == v.name) return v;
    std::string hint;
    for (const StoredValue& v : kValues)
        if (EditDistance(name, v.name) <= 2) {
            hint = std::string("; did you mean '") + v.name + "'?";
            break;
        }
    throw UsageError{"there is no stored setting '" + given + "'" + hint + " (see 'korvexa settings show')"};
}

// What a value as the library reads it means.
std::string Meaning(const StoredValue& v, int32_t n, const std::string& text) {
    switch (v.form) {
        case Form::kSymbology:
            return n >= 0 && n < kCodeCount ? SymbologyName(n) : "none: not in the catalogue";
        case Form::kChoice: {
            const std::vector<std::string> choices = Choices(v);
            return choices[static_cast<size_t>(n >= 0 && n < static_cast<int32_t>(choices.size()) ? n : v.otherwise)];
        }
        case Form::kSwitch:
            return n != 0 ? "on" : "off";
        case Form::kNumber:
            return std::to_string(n) + (*v.unit != '\0' ? std::string(" ") + v.unit : "");
        case Form::kHundredths: {
            char mm[32];
            std::snprintf(mm, sizeof mm, "%.2f mm", n / 100.0);
            return mm;
        }
        case Form::kByte:
            return std::to_string(n & 0xFF) + " of 255";
        case Form::kCharacter: {
            const unsigned char c = static_cast<unsigned char>(n & 0xFF);
            if (c == 0) return "none";
            if (c < 0x20 || c == 0x7F) return "character " + std::to_string(c);
            return "'" + Windows1252ToUtf8(std::string(1, static_cast<char>(c))) + "'";
        }
        case Form::kFace:
            return Windows1252ToUtf8(text);
    }
    return {};
}

// One line of 'settings show': the name, the text as stored, and what it means.
std::string Line(const StoredValue& v) {
    char text[kTextBytes];
    int32_t n = 0;
    const int stored = KvxGetStoredSetting(v.name, text, sizeof text, &n);
    if (stored < 0) throw Failure{std::string("the library has no stored setting '") + v.name + "'"};
    const std::string shown = Windows1252ToUtf8(text);
    std::string notes;
    if (v.form != Form::kFace && shown != std::to_string(n)) notes += ", read as " + std::to_string(n);
    int32_t nom = 0;
    if (std::string_view(v.name) == "nompc" && n != 0 && KvxGetStoredSetting("nom", nullptr, 0, &nom) >= 0 && nom == 0)
        notes += ", not used while nom is 0";
    if (stored == 0) notes += " (default)";
    const auto column = [](std::string s, size_t width) { return s.size() < width ? s.append(width - s.size(), ' ') : s + " "; };
    return column(v.name, 8) + column(shown.empty() ? "\"\"" : shown, 13) + v.meaning + ": " + Meaning(v, n, text) + notes;
}

// What 'settings set' takes for a value, for its message.
std::string Takes(const StoredValue& v) {
    const std::string name = v.name;
    switch (v.form) {
        case Form::kSymbology:
            return name + " takes a symbology number from 0 to 71 (see 'korvexa list')";
        case Form::kChoice: {
            const std::vector<std::string> choices = Choices(v);
            std::string list;
            for (size_t i = 0; i < choices.size(); ++i)
                list += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + std::to_string(i) + " " + choices[i];
            return name + " takes " + list;
        }
        case Form::kSwitch:
            return name + " takes 0 (off) or 1 (on)";
        case Form::kByte:
        case Form::kCharacter:
            return name + " takes a number from 0 to 255";
        case Form::kFace:
            return name + " takes a face name of 1 to " + std::to_string(kFaceChars) + " characters";
        case Form::kNumber:
        case Form::kHundredths:
            break;
    }
    std::string range = v.low == kNegative ? "" : " from " + std::to_string(v.low);
    if (v.high != kAny) range += " to " + std::to_string(v.high);
    return name + " takes a whole number" + range + (v.form == Form::kHundredths ? " in 0.01 mm" : "");
}

// A hint for a value given in another form than the stored one.
std::string Hint(const StoredValue& v, const std::string& given) {
    if (v.form == Form::kSymbology) {
        try {
            return ": " + SymbologyName(ParseCode(given)) + " is " + std::to_string(ParseCode(given));
        } catch (const UsageError&) {
            return {};
        }
    }
    if (v.form == Form::kCharacter) {
        try {
            const std::string c = Utf8ToWindows1252(given);
            if (c.size() == 1 && !std::isdigit(static_cast<unsigned char>(c[0])))
                return ": '" + given + "' is " + std::to_string(static_cast<unsigned char>(c[0]));
        } catch (const Failure&) {
        }
    }
    return {};
}

// The text the settings file is to hold for the value given; throws UsageError.
std::string StoredText(const StoredValue& v, const std::string& given) {
    if (v.form == Form::kFace) {
        std::string face;
        try {
            face = Utf8ToWindows1252(given);
        } catch (const Failure& f) {
            throw UsageError{v.name + std::string(": ") + f.message};
        }
        if (face.empty() || face.size() > kFaceChars) throw UsageError{Takes(v) + ", not '" + given + "'"};
        return face;
    }
    errno = 0;
    char* end = nullptr;
    const long n = std::strtol(given.c_str(), &end, 10);
    const bool whole = !given.empty() && !std::isspace(static_cast<unsigned char>(given[0])) && *end == '\0' &&
                       errno != ERANGE;
    if (!whole || n < v.low || n > v.high) throw UsageError{Takes(v) + ", not '" + given + "'" + Hint(v, given)};
    return std::to_string(n);
}

int Show() {
    for (const StoredValue& v : kValues) std::printf("%s\n", Line(v).c_str());
    return kExitOk;
}

int Set(const std::string& name, const std::string& given) {
    const StoredValue& v = Find(name);
    if (!KvxSetStoredSetting(v.name, StoredText(v, given).c_str())) throw Failure{NotWritten()};
    std::printf("%s\n", Line(v).c_str());
    return kExitOk;
}

int Reset() {
    if (!KvxSetStoredSetting(nullptr, nullptr)) throw Failure{NotWritten()};
    std::printf("every stored setting is back to its default\n");
    return kExitOk;
}

int RunSettings(const Command& self, const std::vector<std::string>& args) {
    // Not through getopt: a value such as -5 is data, not an option.
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            Arguments(self).PrintHelp();
            return kExitOk;
        }
    std::vector<std::string> rest = args;
    const auto dashes = std::find(rest.begin(), rest.end(), "--");
    if (dashes != rest.end()) rest.erase(dashes);
    const std::string action = rest.empty() ? "" : rest[0];
    if (action == "show" && rest.size() == 1) return Show();
    if (action == "reset" && rest.size() == 1) return Reset();
    if (action == "set" && rest.size() == 3) return Set(rest[1], rest[2]);
    if (action == "set") throw UsageError{"'settings set' takes a NAME and a VALUE (see 'korvexa settings show')"};
    if (action == "show" || action == "reset") throw UsageError{"'settings " + action + "' takes no arguments"};
    throw UsageError{action.empty() ? "'settings' needs show, set NAME VALUE or reset"
                                    : "unknown 'settings' action '" + action + "': show, set NAME VALUE or reset"};
}

}  // namespace

const Command kSettingsCommand = {
    "settings", "settings show | set NAME VALUE | reset",
    "the stored settings of the BarCd exports and the options dialog",
    "The stored settings are the options that hosts draw with through the BarCd exports and\n"
    "that end users choose in the options dialog ('korvexa dialog'); 'korvexa draw --stored'\n"
    "draws with them. They are kept per user in $XDG_CONFIG_HOME/Quorix/korset.ini\n"
    "(~/.config/Quorix/korset.ini when XDG_CONFIG_HOME is unset or not an absolute path).\n\n"
    "  show            every value by its name, as stored, and what it means; values the file\n"
    "                  does not hold take their default\n"
    "  set NAME VALUE  one value, in its stored form: numbers in decimal (0 or 1 for a\n"
    "                  switch, the symbology's number for code, 0.01 mm for sizes, a character's\n"
    "                  number for the Code 128 controls), the face name for fontnm\n"
    "  reset           every value back to its default\n\n"
    "Programs that have already read the settings keep them until they read them again.\n",
    "  korvexa settings show\n"
    "  korvexa settings set code 9\n"
    "  korvexa settings set wd 5000\n"
    "  korvexa settings set fontnm \"DejaVu Sans\"\n"
    "  korvexa settings set reduc -10\n"
    "  korvexa settings reset\n",
    RunSettings};

}  // namespace kvxcli
