// The options and Code 128 dialogs through the scripted view: what they show, what OK stores,
// what Cancel leaves, and what happens when no dialog can be shown.
#include <gtest/gtest.h>

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "platform/user/scripted_view.h"
#include "settings/code128_dialog.h"
#include "settings/options_dialog.h"
#include "settings/settings_fixture.h"
#include "settings/stored_settings.h"

namespace {

using namespace kvx::settings::optdlg;
using kvx::user::Dialog;
using kvx::user::ScriptedView;

// Puts a scripted view in place of a real one. Scripts queued with Then are used up in the order
// in which dialogs open, one for each dialog, so they must be queued before the call that opens
// it. The script acts as the user and has to end with OK or Cancel.
class DialogTest : public kvxtest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        kvx::user::SetDialogViewForTesting(&view_);
    }
    // Opens the options dialog with BarAskEx; the script acts in it.
    int32_t Ask(ScriptedView::Script script, const char* data = "12345", int32_t enable = 1) {
        // The dialog runs inside BarAskEx, so the script has finished by the time this returns.
        // That is why scripts may capture a test's locals by reference. The data must fit buffer_,
        // 96 bytes with the terminator.
        view_.Then(std::move(script));
        std::strcpy(buffer_, data);
        return BarAskEx(buffer_, &enable);
    }
    // Returns a copy, loading the settings first if need be. A copy taken before a dialog can thus
    // be compared with one taken after it.
    static kvx::settings::StoredSettings Stored() {
        kvx::settings::StoredSettingsAccess stored;
        stored.EnsureLoaded();
        return *stored;
    }
    static std::string Selected(const Dialog& d, int32_t id) { return d.Item(id, d.Selection(id)); }
    static void Pick(Dialog& d, int32_t id, const char* text) { d.UserSelect(id, d.FindExact(id, text)); }

    ScriptedView view_;
    char buffer_[96] = {};
};

// Code 63 is one of several entries whose names differ only near the end, so the selected text
// shows that the list holds whole names.
TEST_F(DialogTest, ListsTheCatalogueAlphabeticallyAndSelectsTheStoredCode) {
    WriteSettingsFile("[korset]\ncode=63\n");
    ForgetLoaded();
    std::vector<std::string> names;
    std::string selected;
    Ask([&](Dialog& d) {
        for (int32_t i = 0; i < d.ItemCount(kType); ++i) names.push_back(d.Item(kType, i));
        selected = Selected(d, kType);
        d.UserClick(kvx::user::kIdCancel);
    });
    ASSERT_EQ(names.size(), 72u);
    // Compares neighbours without regard to case, as the list is sorted. Equal names would pass.
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_LE(strcasecmp(names[i - 1].c_str(), names[i].c_str()), 0) << names[i - 1] << " before " << names[i];
    EXPECT_EQ(selected, "Code 128 Subtype B") << "the full name: cut to 15 characters, A and B would be one entry";
}

TEST_F(DialogTest, SizesInTheChosenUnits) {
    std::vector<std::string> shown;
    Ask([&](Dialog& d) {
        shown.push_back(Selected(d, kUnits));
        shown.push_back(d.Text(kHeight));
        shown.push_back(d.Text(kWidth));
        Pick(d, kUnits, "Inches");
        shown.push_back(d.Text(kHeight));
        shown.push_back(d.Text(kWidth));
        shown.push_back(d.Text(kRatio));
        d.UserClick(kvx::user::kIdOk);
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"mm", "15.00", "35.00", ".59", "1.38", ".0"}));
    EXPECT_EQ(Stored().ht, 1500) << "a size shown as .59 and left alone keeps its exact value";
    EXPECT_EQ(Stored().params.units, 0);
}

// The shown form rounds to the given number of decimals, keeps trailing zeros and drops a zero
// before the point, also after a minus sign: -0.1 becomes "-.10".
TEST_F(DialogTest, ShownDecimalForms) {
    const struct {
        double value;
        int decimals;
        const char* text;
    } rows[] = {
        {15.0, 2, "15.00"}, {0.5905512, 2, ".59"}, {0, 2, ".00"}, {0.004, 2, ".00"}, {0.05, 2, ".05"},
        {2.5, 1, "2.5"},    {-0.1, 2, "-.10"},     {1234.567, 2, "1234.57"},
    };
    for (const auto& r : rows) EXPECT_EQ(kvx::settings::ShownDecimal(r.value, r.decimals), r.text) << r.value;
}

TEST_F(DialogTest, OkStoresWhatTheUserTyped) {
    {
        // The inner block ends this access before the dialog opens. Emptying the stored data sets
        // up the check at the end that OK turns an empty one into "0".
        kvx::settings::StoredSettingsAccess stored;
        stored.EnsureLoaded();
        stored->params.data[0] = '\0';
    }
    const int32_t result = Ask([&](Dialog& d) {
        Pick(d, kType, "Code 128");
        // Typed decimals are stored as whole numbers: sizes in hundredths of a millimetre, so
        // 20.00 becomes 2000 and .25 becomes 25, and the ratio in tenths, so 2.8 becomes 28.
        d.UserType(kHeight, "20.00");   // mm
        d.UserType(kWidth, "50");
        d.UserType(kRatio, "2.8");
        d.UserType(kBearerSize, ".25");
        d.UserType(kMarginSize, "1.5");
        d.UserType(kBorder, "2.12");    // brdr 3 shows as 2.12 mm
        d.UserType(kXmils, "2x0");      // digits only: "20"
        d.UserType(kReduction, "12");
        d.UserType(kSpacing, "50");
        d.UserType(kFontSize, "14");
        d.UserType(kFace, "DejaVu Sans Condensed Bold Oblique");
        Pick(d, kOrientation, "Right");
        // A click toggles the box, so the result depends on the state the dialog opened with. Show
        // text starts on and ends as 0, while the boxes below start off and end set.
        d.UserClick(kShowText);          // off
        d.UserClick(kAutoCheck);
        d.UserClick(kExtendBearers);
        d.UserClick(kExtra2);
        d.UserClick(kBold);
        d.UserClick(kvx::user::kIdOk);
    });
    EXPECT_EQ(result, -1);
    const auto s = Stored();
    EXPECT_EQ(s.params.code, 9);
    EXPECT_EQ(s.ht, 2000);
    EXPECT_EQ(s.wd, 5000);
    EXPECT_EQ(s.params.ratio, 28);
    EXPECT_EQ(s.params.bsize, 25);
    EXPECT_EQ(s.params.msize, 150);
    EXPECT_EQ(s.params.brdr, 3);
    EXPECT_EQ(s.params.xmils, 20);
    EXPECT_EQ(s.params.reduc, 12);
    EXPECT_EQ(s.params.cspace, 50);
    EXPECT_EQ(s.font.lfHeight, 14);
    EXPECT_STREQ(s.font.lfFaceName, "DejaVu Sans Condensed B") << "23 characters";
    // The bold box is stored as weight 600. The font chooser's 700 ends up as 600 too.
    EXPECT_EQ(s.font.lfWeight, 600);
    EXPECT_EQ(s.params.orien, 2);
    EXPECT_EQ(s.params.shtext, 0);
    EXPECT_EQ(s.params.achk, 1);
    // Each of these two boxes owns one bit of flags. Comparing the whole value also shows that no
    // other bit was set along the way.
    EXPECT_EQ(s.params.flags, KVX_FLAG_EBEAR | KVX_FLAG_EX2);
    EXPECT_STREQ(buffer_, "12345");
    EXPECT_STREQ(s.params.data, "0") << "OK leaves the stored data; an empty one became \"0\"";
    EXPECT_EQ(StoredValues().count("code"), 0u) << "BarAskEx saves nothing";
}

TEST_F(DialogTest, ValuesLeftAloneKeepTheirStoredValue) {
    // An unsigned edit cannot take a negative number, and a two-decimal size loses digits;
    // neither may change a value the user did not touch.
    WriteSettingsFile("[korset]\nreduc=-10\nmsize=-8\nunits=0\nht=1501\n");
    // The settings may already be loaded, so the mark is dropped to make the dialog read the file
    // just written.
    ForgetLoaded();
    Ask([](Dialog& d) { d.UserClick(kvx::user::kIdOk); });
    const auto s = Stored();
    EXPECT_EQ(s.params.reduc, -10);
    EXPECT_EQ(s.params.msize, -8);
    // With units=0 the dialog shows inches: 15.01 mm is 0.5909 and appears as .59, which would
    // come back as about 1498 if it were read again.
    EXPECT_EQ(s.ht, 1501);
}

// The typed 25.40 mm must be taken over before the edit is rewritten as 1.00 inch. The stored 2540
// shows that the millimetres were used: converting a typed 1.00 inch back truncates to 2539.
TEST_F(DialogTest, UnitSwitchTakesTypedSizesInTheirUnits) {
    Ask([](Dialog& d) {
        d.UserType(kHeight, "25.40");  // mm
        Pick(d, kUnits, "Inches");
        EXPECT_EQ(d.Text(kHeight), "1.00");
        d.UserClick(kvx::user::kIdOk);
    });
    EXPECT_EQ(Stored().ht, 2540);
}

// Nominal size works out both sizes from the symbol type and the percentage. EAN-13 is 39.00 by
// 27.00 mm at 100, so 50 gives 19.50 by 13.50, stored as 1950 and 1350.
TEST_F(DialogTest, NominalSize) {
    Ask([](Dialog& d) {
        Pick(d, kType, "EAN-13");
        EXPECT_FALSE(d.Check(kNominal));
        // The percentage is typed before the box is ticked, so ticking it meets the value 5 and
        // has to replace it with 100 before the sizes are worked out.
        d.UserType(kPercent, "5");
        d.UserClick(kNominal);
        EXPECT_EQ(d.Text(kPercent), "100") << "a percentage outside 10..300 is replaced";
        EXPECT_EQ(d.Text(kHeight), "27.00");
        EXPECT_EQ(d.Text(kWidth), "39.00");
        d.UserType(kPercent, "50");
        EXPECT_EQ(d.Text(kWidth), "19.50");
        d.UserClick(kvx::user::kIdOk);
    });
    EXPECT_EQ(Stored().params.nompc, 50);
    EXPECT_EQ(Stored().wd, 1950);
    EXPECT_EQ(Stored().ht, 1350);
    // The stored percentage of 50 is what ticks the box when the dialog opens again. Unticking it
    // stores 0, which stands for no nominal size.
    Ask([](Dialog& d) {
        EXPECT_TRUE(d.Check(kNominal));
        d.UserClick(kNominal);  // off again
        EXPECT_FALSE(d.Enabled(kPercent));
        d.UserClick(kvx::user::kIdOk);
    });
    EXPECT_EQ(Stored().params.nompc, 0);
}

TEST_F(DialogTest, RequiredCount) {
    const struct {
        const char* name;
        bool autoCheck;
        const char* required;
    } rows[] = {
        {"EAN-13", false, "13"}, {"EAN-13", true, "12"},       // the check digit is the library's
        {"PostNet-A", false, "5"}, {"PostNet-A", true, "5"},   // PostNet never loses one
        {"Code 128", true, "0"},                               // variable length
    };
    for (const auto& row : rows) {
        std::string required, provided;
        Ask([&](Dialog& d) {
            Pick(d, kType, row.name);
            // Clicks only when the box differs from what the row wants, because a click toggles it
            // and its starting state comes from the stored settings.
            if (row.autoCheck != (d.Check(kAutoCheck) != 0)) d.UserClick(kAutoCheck);
            d.UserType(kData, "1234567");
            // The counts are copied out while the dialog is open. Cancel then leaves the stored
            // settings as they were, so each row starts from the same state.
            required = d.Text(kRequired);
            provided = d.Text(kProvided);
            d.UserClick(kvx::user::kIdCancel);
        });
        EXPECT_EQ(required, row.required) << row.name << (row.autoCheck ? " with" : " without") << " check digit";
        EXPECT_EQ(provided, "7");
    }
}

TEST_F(DialogTest, CancelLeavesEverything) {
    // The whole structure is compared byte by byte further down, so a change to a field that has
    // no check of its own is noticed as well.
    const auto before = Stored();
    const int32_t result = Ask([](Dialog& d) {
        Pick(d, kType, "EAN-8");
        Pick(d, kUnits, "Inches");
        d.UserType(kHeight, "9");
        d.UserType(kData, "CHANGED");
        for (int32_t box : {kShowText, kJustify, kAutoCheck, kShowCheck, kNoBackground, kExtendBearers,
                            kHorizontalBearers, kMarginIndicators, kExtra1, kExtra2, kBold, kItalic, kNominal})
            d.UserClick(box);
        d.UserClick(kvx::user::kIdCancel);
    });
    EXPECT_EQ(result, 0);
    const auto after = Stored();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_STREQ(buffer_, "12345");
}

// The box steps from 0 to 1 to 2 and back to 0 with each click, and OK stores the state as just.
TEST_F(DialogTest, JustifyTextHasThreeStates) {
    const struct {
        int clicks;
        int32_t just;
    } rows[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}};
    for (const auto& row : rows) {
        Ask([&](Dialog& d) {
            for (int i = 0; i < row.clicks; ++i) d.UserClick(kJustify);
            d.UserClick(kvx::user::kIdOk);
        });
        EXPECT_EQ(Stored().params.just, row.just) << row.clicks << " clicks";
        // OK has stored this row's state, so it is put back to 0 for the next one. Otherwise the
        // row with two clicks would start at 1 and go by way of 2 to 0 instead of ending at 2.
        kvx::settings::StoredSettingsAccess stored;
        stored->params.just = 0;
    }
}

TEST_F(DialogTest, DataEditAndTab) {
    EXPECT_EQ(Ask([](Dialog& d) {
                  // The selection runs from position 2 up to, but not including, 3, which is the
                  // "3" of "12345". The button must also give the focus back to the data edit so
                  // that typing can go on there.
                  d.UserSetEditSelection(kData, 2, 3);
                  d.UserClick(kInsertTab);
                  EXPECT_EQ(d.Focus(), kData);
                  d.UserClick(kvx::user::kIdOk);
              }),
              -1);
    EXPECT_STREQ(buffer_, "12\t45") << "the tab replaces the selection";
    // The last argument is the host's enable flag. With 0 the data edit is disabled, and OK must
    // return the host's text as it came.
    Ask(
        [](Dialog& d) {
            EXPECT_FALSE(d.Enabled(kData));
            d.UserType(kData, "IGNORED");
            d.UserClick(kvx::user::kIdOk);
        },
        "ABC", 0);
    EXPECT_STREQ(buffer_, "ABC") << "a disabled data edit takes no typing";
    Ask([](Dialog& d) { d.UserClick(kvx::user::kIdOk); }, "");
    EXPECT_STREQ(buffer_, "") << "an empty buffer is not copied back";
}

// The chooser works in pixels and the stored font in points. The answer's 16 pixels at 96 per inch
// are 16 * 72 / 96 = 12 points, and the request's 10 points are 10 * 96 / 72 = 13.3, passed as 13.
TEST_F(DialogTest, FontChooser) {
    kvx::user::FontRequest answer{};
    std::strcpy(answer.font.lfFaceName, "DejaVu Serif");
    answer.font.lfHeight = -16;  // 12 points at 96 pixels per inch
    answer.font.lfWeight = 700;
    answer.font.lfItalic = 1;
    answer.logPixelsY = 96;
    view_.AnswerFont(answer);
    Ask([](Dialog& d) {
        // The face in the edit is handed to the chooser cut to 19 characters, which is shorter
        // than the 23 that OK stores from the same edit.
        d.UserType(kFace, "An extraordinarily long face name");
        d.UserClick(kChangeFont);
        d.UserClick(kvx::user::kIdOk);
    });
    ASSERT_EQ(view_.fontRequests.size(), 1u);
    EXPECT_STREQ(view_.fontRequests[0].font.lfFaceName, "An extraordinarily ") << "19 characters";
    EXPECT_EQ(view_.fontRequests[0].font.lfHeight, 13) << "10 points at 96 pixels per inch";
    EXPECT_EQ(view_.fontRequests[0].font.lfWeight, 400);
    const auto s = Stored();
    EXPECT_STREQ(s.font.lfFaceName, "DejaVu Serif");
    EXPECT_EQ(s.font.lfHeight, 12);
    EXPECT_EQ(s.font.lfWeight, 600);
    EXPECT_EQ(s.font.lfItalic, 1);

    // With no answer the chooser counts as cancelled, and the face stored by the first dialog has
    // to remain.
    view_.AnswerFont(std::nullopt);  // cancelled
    Ask([](Dialog& d) {
        d.UserClick(kChangeFont);
        d.UserClick(kvx::user::kIdOk);
    });
    EXPECT_STREQ(Stored().font.lfFaceName, "DejaVu Serif");
}

TEST_F(DialogTest, ColourChoosers) {
    // A COLORREF keeps red in its lowest byte, so 0x000000FF is pure red. The answers are used in
    // order: the bar colour is chosen and the background chooser is cancelled.
    view_.AnswerColour(COLORREF{0x000000FF});
    view_.AnswerColour(std::nullopt);
    Ask([](Dialog& d) {
        d.UserClick(kBarColour);
        EXPECT_EQ(d.SwatchColour(kBarSwatch), 0x0000FFu);
        d.UserClick(kBackground);
        EXPECT_EQ(d.SwatchColour(kBackgroundSwatch), 0xFFFFFFu);
        d.UserClick(kvx::user::kIdOk);
    });
    // Each request carries the colour in use when its chooser opened: black for the bars and white
    // for the background.
    EXPECT_EQ(view_.colourRequests, (std::vector<COLORREF>{0, 0xFFFFFF}));
    EXPECT_EQ(Stored().params.fcolour, 0x0000FFu);
    EXPECT_EQ(Stored().params.bcolour, 0xFFFFFFu);
}

// BarAsk differs from BarAskEx in that OK also writes the settings to the store. EAN-8 is saved as
// code 1.
TEST_F(DialogTest, BarAskSavesOnlyOnOk) {
    int32_t enable = 1;
    view_.Then([](Dialog& d) {
        Pick(d, kType, "EAN-8");
        d.UserClick(kvx::user::kIdCancel);
    });
    EXPECT_EQ(BarAsk(buffer_, &enable), 0);
    EXPECT_EQ(StoredValues().count("code"), 0u);
    view_.Then([](Dialog& d) {
        Pick(d, kType, "EAN-8");
        d.UserClick(kvx::user::kIdOk);
    });
    EXPECT_EQ(BarAsk(buffer_, &enable), -1);
    EXPECT_EQ(StoredValues().at("code"), "1");
}

TEST_F(DialogTest, BarAskEx2StartsFromAndReturnsTheSize) {
    WriteSettingsFile("[korset]\nwd=4444\nht=1111\n");
    ForgetLoaded();
    // The sizes are in hundredths of a millimetre, like the stored ones, so 6000 is shown as
    // 60.00. They differ from the file's values to tell which pair the dialog starts from.
    int32_t enable = 1, width = 6000, height = 2000;
    std::string shownWidth;
    view_.Then([&](Dialog& d) {
        shownWidth = d.Text(kWidth);
        d.UserClick(kvx::user::kIdCancel);
    });
    EXPECT_EQ(BarAskEx2(buffer_, &enable, &width, &height), 0);
    EXPECT_EQ(shownWidth, "60.00") << "the host's size, not the store's";
    EXPECT_EQ(Stored().wd, 4444) << "Cancel leaves the stored size";
    view_.Then([](Dialog& d) {
        d.UserType(kWidth, "70");
        d.UserClick(kvx::user::kIdOk);
    });
    EXPECT_EQ(BarAskEx2(buffer_, &enable, &width, &height), -1);
    EXPECT_EQ(width, 7000);
    // Only the width was typed, so the height comes back as the host passed it, not as the store's
    // 1111.
    EXPECT_EQ(height, 2000);
    EXPECT_EQ(Stored().wd, 7000);
}

// The second dialog opens inside the click on the options dialog's button and takes the second
// script. Both must be queued before BarAskEx, the outer one first.
TEST_F(DialogTest, Code128OptionsOpensTheControlCodesDialog) {
    view_.Then([](Dialog& d) {
        d.UserClick(kCode128Options);
        d.UserClick(kvx::user::kIdCancel);
    });
    view_.Then([](Dialog& d) {
        d.UserType(kvx::settings::c128dlg::kSlotEdits[7], "~");
        d.UserClick(kvx::user::kIdOk);
    });
    int32_t enable = 1;
    EXPECT_EQ(BarAskEx(buffer_, &enable), 0);
    EXPECT_EQ(view_.shown, (std::vector<int32_t>{101, 103}));
    EXPECT_EQ(get128Controls(7), '~') << "the slots change with the nested OK, whatever the options dialog does";
}

// Twelve boxes hold one character each for slots 0 to 11, with defaults 197 to 208. Index -1 reads
// the custom-controls flag, which the dialog leaves alone whether it is closed with OK or Cancel.
TEST_F(DialogTest, Code128Dialog) {
    std::string shown;
    view_.Then([&](Dialog& d) {
        // Each box adds one byte in slot order, so a single comparison with the twelve defaults
        // checks both the values and which box belongs to which slot.
        for (int32_t id : kvx::settings::c128dlg::kSlotEdits) shown += d.Text(id);
        d.UserType(kvx::settings::c128dlg::kSlotEdits[7], "~");
        d.UserType(kvx::settings::c128dlg::kSlotEdits[0], "");
        d.UserType(kvx::settings::c128dlg::kSlotEdits[1], "xyz");  // the first character counts
        d.UserClick(kvx::user::kIdOk);
    });
    EXPECT_EQ(Code128Dlg(), -1);
    std::string defaults;
    for (int k = 0; k < 12; ++k) defaults += static_cast<char>(197 + k);
    EXPECT_EQ(shown, defaults);
    EXPECT_EQ(get128Controls(7), 126);
    EXPECT_EQ(get128Controls(0), 0) << "a cleared box stores 0";
    EXPECT_EQ(get128Controls(1), 'x');
    EXPECT_EQ(get128Controls(-1), 0) << "the custom-controls flag keeps its state";

    set128Controls(5, 'B');  // sets the flag
    view_.Then([](Dialog& d) {
        EXPECT_EQ(d.Text(kvx::settings::c128dlg::kSlotEdits[0]), "") << "slot 0 shows as an empty box";
        // This button writes the default slots at once instead of waiting for OK, so the Cancel
        // after it cannot bring back the 'B' in slot 5.
        d.UserClick(kvx::settings::c128dlg::kUseDefaults);
        d.UserClick(kvx::user::kIdCancel);
    });
    EXPECT_EQ(Code128Dlg(), 0);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(get128Controls(k), 197 + k) << "defaults stay after Cancel";
    EXPECT_EQ(get128Controls(-1), -1);
}

TEST_F(DialogTest, NoDialogCanBeShown) {
    // Takes the scripted view away again, so the calls below have to find a real one and fail.
    kvx::user::SetDialogViewForTesting(nullptr);
    const char* display = std::getenv("DISPLAY");
    // The text is copied because changing the environment may invalidate what getenv returned.
    // Afterwards the pointer only tells whether the variable was set.
    const std::string saved = display ? display : "";
    const struct {
        const char* why;
        const char* display;
        const char* module;
    } rows[] = {
        {"no display", nullptr, ""},
        {"no view module", ":99", "/nonexistent/libkorvexa-gtk.so"},
    };
    for (const auto& row : rows) {
        if (row.display) {
            setenv("DISPLAY", row.display, 1);
        } else {
            unsetenv("DISPLAY");
        }
        unsetenv("WAYLAND_DISPLAY");
        kvx::user::SetViewModulePathForTesting(row.module);
        const auto before = Stored();
        // A value other than the slot's default, so that a failed Code128Dlg that reset the slots
        // would be noticed.
        set128Controls(3, '!');
        int32_t enable = 1;
        std::strcpy(buffer_, "KEEP");
        // A dialog that cannot be shown gives the same result as Cancel, 0, and must leave the
        // host's buffer and sizes, the settings and the store untouched.
        EXPECT_EQ(BarAsk(buffer_, &enable), 0) << row.why;
        EXPECT_EQ(BarAskEx(buffer_, &enable), 0) << row.why;
        int32_t w = 1, h = 2;
        EXPECT_EQ(BarAskEx2(buffer_, &enable, &w, &h), 0) << row.why;
        EXPECT_EQ(Code128Dlg(), 0) << row.why;
        const auto after = Stored();
        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << row.why;
        EXPECT_STREQ(buffer_, "KEEP");
        EXPECT_EQ(w, 1);
        EXPECT_EQ(get128Controls(3), '!');
        EXPECT_EQ(StoredValues().size(), 0u) << row.why << ": nothing saved";
    }
    kvx::user::SetViewModulePathForTesting("");
    if (display) {
        setenv("DISPLAY", saved.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

}  // namespace
