// The Options toggles, the check items of the window's popup menu and the popups that change
// values of behaviour and of the run, driven as the user drives them: a click on the item, the
// dialog filled and closed with Escape, then what the window shows, what "Lapwren.ini" holds
// (and how often it was saved) and what the split file holds.

#include <functional>
#include <string>
#include <vector>

#include "core/FileDataClass.h"
#include "core/TimeText.h"
#include "platform/forms/Image.h"
#include "platform/forms/Menus.h"
#include "platform/forms/Panel.h"
#include "tests/ui/OptionsLookFixture.h"

namespace {

// A settings file that exists, so that the program saves into it.
const std::vector<std::string> kSettings = {"[Misc]", "UseBGRFormat=N"};

using Handler = void (TMainForm::*)(TObject*);

// Returns the text up to the first CRLF, or the whole text when there is none, since find then
// gives npos and substr takes everything.
std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find("\r\n"));
}

} // namespace

using OptionsWindow = PopupWindowTest;

// --- Options menu toggles --------------------------------------------------------------------------

struct ToggleCase {
    // Used as the test's suffix by the name generator at the end of the instantiation, so it must
    // be unique and fit for a test name.
    const char* name;
    // Pointer to the TMainForm member that holds the menu item, resolved with ->* on the started
    // form so that one case table serves every toggle.
    TMenuItem* TMainForm::*item;
    // Returns a reference, not a copy, so each call reads the form's live value after a click
    // rather than a snapshot taken when the case was built.
    std::function<bool&(TMainForm&)> flag;
    // The section and key (next field) are where SavedSettings is expected to hold the flag as "Y"
    // or "N".
    const char* section;
    const char* key;
};

// Adds the ToggleCase parameter to the popup-window fixture; every TEST_P below that uses it runs
// once per listed toggle.
class OptionsToggle : public PopupWindowTest, public ::testing::WithParamInterface<ToggleCase> {};

// Any toggle showing the counter panel is expected to hide it on click. Each read of Saves() is
// expected to report only the saves since the previous read, so it gives 1 after each of the two
// clicks.
TEST_P(OptionsToggle, FlipsTheFlagAndItsCheckMarkHidesTheCounterPanelAndSavesOnce) {
    const ToggleCase& c = GetParam();
    Start(kSettings);
    TMenuItem* item = Form->*c.item;
    // Taken before any click, so the test holds whether the flag starts on or off: with before
    // false, the first click must store "Y" and the second "N".
    const bool before = c.flag(*Form);
    Form->CounterPanel->Show();

    item->Click();
    EXPECT_EQ(c.flag(*Form), !before);
    EXPECT_EQ(item->Checked(), !before);
    EXPECT_FALSE(Form->CounterPanel->Visible());
    // "?" is the fallback when the key is missing, so a key that was never written fails here
    // instead of passing as an empty string.
    EXPECT_EQ(SavedSettings().GetString(c.section, c.key, "?"), before ? "N" : "Y");
    EXPECT_EQ(Saves(), 1);

    item->Click();
    EXPECT_EQ(c.flag(*Form), before);
    EXPECT_EQ(item->Checked(), before);
    EXPECT_EQ(SavedSettings().GetString(c.section, c.key, "?"), before ? "Y" : "N");
    EXPECT_EQ(Saves(), 1);
}

// The same click made while the alarm sounds is expected to do nothing but set AlarmAcknowledged:
// flag, check mark and panel are untouched and the settings file is not written.
TEST_P(OptionsToggle, WhileTheAlarmSoundsOnlyAcknowledgesTheAlarm) {
    const ToggleCase& c = GetParam();
    Start(kSettings);
    TMenuItem* item = Form->*c.item;
    const bool before = c.flag(*Form);
    const bool checkedBefore = item->Checked();
    Form->CounterPanel->Show();
    // The file's bytes are taken before the alarm so that the last check can prove nothing was
    // written, beyond the zero save count.
    const std::string file = ReadFile("Lapwren.ini");
    SoundAlarm();

    item->Click();
    EXPECT_TRUE(Form->AlarmAcknowledged);
    EXPECT_EQ(c.flag(*Form), before);
    EXPECT_EQ(item->Checked(), checkedBefore);
    EXPECT_TRUE(Form->CounterPanel->Visible());
    EXPECT_EQ(Saves(), 0);
    EXPECT_EQ(ReadFile("Lapwren.ini"), file);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(EveryToggle, OptionsToggle, ::testing::Values(
    ToggleCase{"HideBestSplits", &TMainForm::HideBestSplitsMenuItem,
               [](TMainForm& f) -> bool& { return f.HideBestSplits; }, "Window", "HideBestSplits"},
    ToggleCase{"HideCurrentSplits", &TMainForm::HideCurrentSplitsMenuItem,
               [](TMainForm& f) -> bool& { return f.HideCurrentSplits; }, "Window", "HideCurrentSplits"},
    ToggleCase{"HideDifferenceRows", &TMainForm::HideDifferenceRowsMenuItem,
               [](TMainForm& f) -> bool& { return f.HideDiffRows; }, "Window", "HideDiffRows"},
    ToggleCase{"HideHideableRows", &TMainForm::HideHideableRowsMenuItem,
               [](TMainForm& f) -> bool& { return f.HideHideableRows; }, "Window", "HideHideableRows"},
    ToggleCase{"HideAttemptCounters", &TMainForm::HideAttemptCountersMenuItem,
               [](TMainForm& f) -> bool& { return f.HideAttemptCounters; }, "Window", "HideAttemptCounters"},
    ToggleCase{"AutosaveBestSplits", &TMainForm::AutosaveBestSplitsMenuItem,
               [](TMainForm& f) -> bool& { return f.SplitData->autoSaveBestSplits; }, "Misc", "AutoSaveBestSplits"},
    ToggleCase{"AutosaveBestRun", &TMainForm::AutosaveBestRunMenuItem,
               [](TMainForm& f) -> bool& { return f.SplitData->autoSaveBestRun; }, "Misc", "AutoSaveBestRun"},
    ToggleCase{"AutosaveSplitState", &TMainForm::AutosaveSplitStateFileMenuItem,
               [](TMainForm& f) -> bool& { return f.AutoSaveSplitState; }, "Misc", "AutoSaveSplitState"},
    ToggleCase{"AutoLogRuns", &TMainForm::AutoLogRunsMenuItem,
               [](TMainForm& f) -> bool& { return f.SplitData->autoLogRuns; }, "Misc", "AutoLogRuns"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(OptionsWindow, HidingBestSplitsMovesEveryOtherColumnOnePlaceLeftAtOnce) {
    // The settings file must exist for the toggle to save into it, although this test checks only
    // where the columns sit.
    Start(kSettings);
    LoadTable(WriteTableFile("run.txt", 3, 4));
    // The left edges of columns 0 and 2 are recorded so that, once column 0 is hidden, columns 1
    // and 3 can be checked to have moved into exactly those places.
    const int bestLeft = Form->SplitData->GetColumnLabel(0)->Left();
    const int thirdLeft = Form->SplitData->GetColumnLabel(2)->Left();

    Form->HideBestSplitsMenuItem->Click();
    EXPECT_FALSE(Form->SplitData->GetColumnLabel(0)->Visible());
    // The time label of the hidden column's cell (0, 0) is expected to go as well, not just the
    // heading.
    EXPECT_FALSE(Form->SplitData->GetCellTimeLabel(0, 0)->Visible());
    EXPECT_EQ(Form->SplitData->GetColumnLabel(1)->Left(), bestLeft);
    EXPECT_EQ(Form->SplitData->GetColumnLabel(3)->Left(), thirdLeft);
}

// The ASSERT stops the test if the counter is not on screen after loading, since a hidden label
// would make the later checks pass for the wrong reason.
TEST_F(OptionsWindow, HidingTheAttemptCountersTakesThemOffTheWindow) {
    Start(kSettings);
    LoadTable(WriteTableFile("run.txt", 2, 3));
    ASSERT_TRUE(Form->AttemptCounterLabel->Visible());
    Form->HideAttemptCountersMenuItem->Click();
    EXPECT_FALSE(Form->AttemptCounterLabel->Visible());
    EXPECT_FALSE(Form->TotalAttemptsLabel->Visible());
}

TEST_F(OptionsWindow, WithoutASettingsFileTheChangesLastButNoFileIsMade) {
    // With nullptr no settings file is written. Both the toggle and the dialog then change only
    // the form, and neither is expected to create "Lapwren.ini".
    Start(nullptr);
    Form->HideBestSplitsMenuItem->Click();
    DialogSeen seen;
    ScopedModalHandler user(User({{"0.5"}}, seen));
    Form->FormDblKeyMenuClick(nullptr);
    EXPECT_TRUE(Form->HideBestSplits);
    // "0.5" seconds is kept as 50, so DoubleKeyWait counts hundredths of a second.
    EXPECT_EQ(Form->DoubleKeyWait, 50);
    EXPECT_FALSE(FileExistsInDir("Lapwren.ini"));
}

// --- Check items of the window's popup menu ----------------------------------------------------

struct FormItemCase {
    // The fields match those of ToggleCase, but the cases below differ in how they behave while
    // the alarm sounds.
    const char* name;
    TMenuItem* TMainForm::*item;
    std::function<bool&(TMainForm&)> flag;
    const char* section;
    const char* key;
};

class FormPopupCheckItem : public PopupWindowTest, public ::testing::WithParamInterface<FormItemCase> {};

// Unlike the Options toggles, these items are expected to act and save even with the alarm
// sounding, and to leave it unacknowledged.
TEST_P(FormPopupCheckItem, FlipsTheFlagAndStoresItEvenWhileTheAlarmSounds) {
    const FormItemCase& c = GetParam();
    Start(kSettings);
    TMenuItem* item = Form->*c.item;
    const bool before = c.flag(*Form);
    SoundAlarm();

    item->Click();
    EXPECT_FALSE(Form->AlarmAcknowledged); // these items pass no alarm guard
    EXPECT_EQ(c.flag(*Form), !before);
    EXPECT_EQ(item->Checked(), !before);
    EXPECT_EQ(SavedSettings().GetString(c.section, c.key, "?"), before ? "N" : "Y");
    EXPECT_EQ(Saves(), 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(EveryItem, FormPopupCheckItem, ::testing::Values(
    FormItemCase{"DefaultElapsedMode", &TMainForm::DefaultElapsedModeMenuItem,
                 [](TMainForm& f) -> bool& { return f.DefaultElapsedMode; }, "Misc", "DefaultElapsedMode"},
    FormItemCase{"ResetRestartsTimer", &TMainForm::ResetRestartTimerMenuItem,
                 [](TMainForm& f) -> bool& { return f.ResetTimerRestartTimerMode; }, "Misc", "ResetTimerRestartTimerMode"},
    FormItemCase{"BGRFormat", &TMainForm::BGRFormatMenuItem,
                 [](TMainForm& f) -> bool& { return f.UseBGRFormat; }, "Misc", "UseBGRFormat"},
    FormItemCase{"TimerOnLeft", &TMainForm::TimerOnLeftMenuItem,
                 [](TMainForm& f) -> bool& { return f.TimerOnLeft; }, "Window", "TimerOnLeft"},
    FormItemCase{"TimerOnTop", &TMainForm::TimerOnTopMenuItem,
                 [](TMainForm& f) -> bool& { return f.TimerOnTop; }, "Window", "TimerOnTop"},
    FormItemCase{"HorizontalSplits", &TMainForm::HorizontalSplitsMenuItem,
                 [](TMainForm& f) -> bool& { return f.HorizontalMode; }, "Window", "HorizontalMode"},
    FormItemCase{"ReverseWheel", &TMainForm::ReverseWheelMenuItem,
                 [](TMainForm& f) -> bool& { return f.ReverseMouseScroll; }, "Window", "ReverseMouseScroll"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(OptionsWindow, TimerOnLeftSwitchedOffPutsTheTimerRightAndTheAttemptsLeft) {
    // The timer is expected to start at the window's left edge. After the click it should sit 10
    // pixels short of the form's right edge, with the attempt counter moved to left 3.
    Start(kSettings);
    LoadTable(WriteTableFile("run.txt", 2, 3));
    ASSERT_EQ(Form->TimerLabel->Left(), 0);
    Form->TimerOnLeftMenuItem->Click();
    EXPECT_EQ(Form->AttemptCounterLabel->Left(), 3);
    EXPECT_EQ(Form->TimerLabel->Left(), Form->Width() - Form->TimerLabel->Width() - 10);
}

// --- Value popups: conversions -----------------------------------------------------------------------

struct SecondsCase {
    // The fields are the label, the text typed into the dialog, the value expected in
    // DoubleKeyWait in hundredths, and the text expected in the settings file.
    const char* name;
    const char* typed;
    int32_t kept;
    const char* written;
};

class DoubleKeyDelayEntry : public PopupWindowTest, public ::testing::WithParamInterface<SecondsCase> {};

// The value kept and the value saved can differ: "0.29" is kept as 28 hundredths but written back
// as "0.290000". The file takes the typed number with six decimals, while the form keeps the
// truncated count.
TEST_P(DoubleKeyDelayEntry, KeepsTruncatedHundredthsAndWritesTheNumberAsTyped) {
    const SecondsCase& c = GetParam();
    Start(kSettings);
    DialogSeen seen;
    {
        // The handler fills the dialog's rows with the given texts when it opens and records what
        // it saw in seen. It is scoped so that it is gone before the checks run.
        ScopedModalHandler user(User({{c.typed}}, seen));
        Form->FormDblKeyMenuClick(nullptr);
    }
    ASSERT_EQ(seen.shows, 1);
    EXPECT_EQ(seen.name, "TextSettingsForm");
    EXPECT_EQ(seen.captions, (std::vector<std::string>{"Dbl Key Delay"}));
    // The dialog opens with the current delay, 25 hundredths, shown as "0.25" seconds.
    EXPECT_EQ(seen.texts, (std::vector<std::string>{"0.25"}));
    // One row of entry gives a client height of 24; the two-row dialog below gives 48 and the
    // four-row one gives 96.
    EXPECT_EQ(seen.clientHeight, 24);
    EXPECT_EQ(seen.left, WindowLeft());
    EXPECT_EQ(seen.top, WindowTop());
    EXPECT_EQ(Form->DoubleKeyWait, c.kept);
    EXPECT_EQ(SavedSettings().GetString("Keys", "DoubleKeyWaitSec", "?"), c.written);
    EXPECT_EQ(Saves(), 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Typed, DoubleKeyDelayEntry, ::testing::Values(
    SecondsCase{"AQuarterSecond", "0.25", 25, "0.250000"},
    SecondsCase{"TwentyNineHundredthsTruncateToTwentyEight", "0.29", 28, "0.290000"},
    SecondsCase{"ThreeTenthsTruncateToTwentyNine", "0.3", 29, "0.300000"},
    SecondsCase{"WholeSeconds", "10", 1000, "10.000000"},
    SecondsCase{"AnExponent", "2.5e-1", 25, "0.250000"},
    SecondsCase{"ANegativeDelayIsKept", "-1.5", -150, "-1.500000"},
    SecondsCase{"LettersCountAsZero", "abc", 0, "0.000000"},
    SecondsCase{"AnEmptyTextCountsAsZero", "", 0, "0.000000"},
    SecondsCase{"ADecimalCommaIsNoNumber", "0,5", 0, "0.000000"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct IntervalCase {
    // kept is both the interval the form holds and the text expected in the settings file, since
    // this value is written as the integer it ends as.
    const char* name;
    const char* typed;
    int kept;
};

class UpdateIntervalEntry : public PopupWindowTest, public ::testing::WithParamInterface<IntervalCase> {};

// Any text that does not read as a number of at least 1 ends as 1. The result goes straight into
// DisplayTimer's interval as well as into the settings.
TEST_P(UpdateIntervalEntry, IsAtLeastOneMillisecondAndDrivesTheDisplayTimer) {
    const IntervalCase& c = GetParam();
    Start(kSettings);
    DialogSeen seen;
    {
        ScopedModalHandler user(User({{c.typed}}, seen));
        Form->DisplayUpdateIntervalMenuClick(nullptr);
    }
    EXPECT_EQ(seen.captions, (std::vector<std::string>{"Update Interval (msec)"}));
    EXPECT_EQ(seen.texts, (std::vector<std::string>{"75"}));
    EXPECT_EQ(Form->DisplayUpdateInterval, c.kept);
    EXPECT_EQ(Form->DisplayTimer->Interval(), c.kept);
    EXPECT_EQ(SavedSettings().GetString("Window", "DisplayUpdateInterval", "?"), std::to_string(c.kept));
    EXPECT_EQ(Saves(), 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Typed, UpdateIntervalEntry, ::testing::Values(
    IntervalCase{"Forty", "40", 40},
    IntervalCase{"ZeroIsRaisedToOne", "0", 1},
    IntervalCase{"NegativeIsRaisedToOne", "-5", 1},
    IntervalCase{"LettersTakeTheDefaultOne", "x", 1},
    IntervalCase{"AnEmptyTextTakesTheDefaultOne", "", 1},
    IntervalCase{"BlanksAroundANumberAreAllowed", " 30 ", 30}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(OptionsWindow, ThresholdsShowTheirSecondsAndKeepTruncatedHundredths) {
    // One dialog asks for two values: the small-change row first, then the zero-change row.
    Start(kSettings);
    DialogSeen seen;
    {
        ScopedModalHandler user(User({{"2.999"}, {"0.29"}}, seen));
        Form->TimerDiffZeroSmallMenuClick(nullptr);
    }
    EXPECT_EQ(seen.captions, (std::vector<std::string>{"Small Diff(sec)", "Zero Diff(sec)"}));
    // The rows open at the current thresholds, 10 and 0.25 seconds. The dialog sits at the timer's
    // difference label, not at the window corner.
    EXPECT_EQ(seen.texts, (std::vector<std::string>{"10", "0.25"}));
    EXPECT_EQ(seen.clientHeight, 48);
    EXPECT_EQ(seen.left, ElementLeft(Form->TimerDiffLabel));
    EXPECT_EQ(seen.top, ElementTop(Form->TimerDiffLabel));
    // "2.999" truncates to 299 hundredths, not 300, and "0.29" to 28. The saved texts below still
    // carry the typed values.
    EXPECT_EQ(Form->SplitData->smallChange, 299);
    EXPECT_EQ(Form->SplitData->zeroChange, 28);
    const IniFileClass saved = SavedSettings();
    EXPECT_EQ(saved.GetString("Misc", "SmallChangeSeconds", "?"), "2.999000");
    EXPECT_EQ(saved.GetString("Misc", "ZeroChangeSeconds", "?"), "0.290000");
    EXPECT_EQ(Saves(), 1);
}

// The popup is opened on the difference label of cell (1, 0). The dialog is expected to appear at
// that label's position, so it follows whichever label was clicked.
TEST_F(OptionsWindow, MinElapsedIsAskedAtTheBestColumnsDifferenceLabelThatWasClicked) {
    Start(kSettings);
    LoadTable(WriteTableFile("run.txt", 3, 3));
    TLabel* diff = Form->SplitData->GetCellDiffLabel(1, 0);
    DialogSeen seen;
    {
        ScopedModalHandler user(User({{"0.29"}}, seen));
        FindItem(OpenPopup(diff), "Min Elapsed For Best Split")->Click();
    }
    EXPECT_EQ(seen.captions, (std::vector<std::string>{"Min Elapsed(sec)"}));
    // The current minimum of 1 second opens in the row; it is kept as 28 hundredths from "0.29",
    // like the other second values.
    EXPECT_EQ(seen.texts, (std::vector<std::string>{"1"}));
    EXPECT_EQ(seen.left, ElementLeft(diff));
    EXPECT_EQ(seen.top, ElementTop(diff));
    EXPECT_EQ(Form->SplitData->bestSplitMinElapsed, 28);
    EXPECT_EQ(SavedSettings().GetString("Misc", "BestSplitMinElapsedSec", "?"), "0.290000");
    EXPECT_EQ(Saves(), 1);
}

// --- Value popups: texts, times and the split file ------------------------------------------

TEST_F(OptionsWindow, AnUntouchedDialogWritesTheSameValuesBackWithOneSave) {
    // Only the Done text is present in the file, so the dialog opens with "Finished" for it and
    // built-in texts for the other three rows.
    Start({"[Layout]", "TimerDiffStatusDone=Finished", "", "[Misc]", "UseBGRFormat=N"});
    DialogSeen seen;
    {
        // An empty list types nothing, so every row closes with the text it opened with.
        ScopedModalHandler user(User({}, seen));
        Form->TimerDiffStatusMenuClick(nullptr);
    }
    EXPECT_EQ(seen.captions,
              (std::vector<std::string>{"Ready Text", "Paused Text", "New Best Text", "Done Text"}));
    EXPECT_EQ(seen.texts, (std::vector<std::string>{"Ready", "Paused", "New Best!", "Finished"}));
    EXPECT_EQ(seen.clientHeight, 96);
    EXPECT_EQ(Saves(), 1);
    // One save writes all four keys, including the three that were never in the file. The expected
    // bytes show CRLF line ends, these keys in this order, and a blank line after each section.
    EXPECT_EQ(ReadFile("Lapwren.ini"), "[Layout]\r\n"
                                       "TimerDiffStatusDone=Finished\r\n"
                                       "TimerDiffStatusNewBest=New Best!\r\n"
                                       "TimerDiffStatusPaused=Paused\r\n"
                                       "TimerDiffStatusReady=Ready\r\n"
                                       "\r\n"
                                       "[Misc]\r\n"
                                       "UseBGRFormat=N\r\n"
                                       "\r\n");
}

TEST_F(OptionsWindow, ANewReadyTextShowsOnTheStatusLineAtOnce) {
    Start(kSettings);
    DialogSeen seen;
    const std::string ready = "Go when ready, the harbour is waiting";
    {
        // nullopt leaves the two middle rows as shown, while {""} empties the Done row. An empty
        // text is stored as given, not replaced by a built-in one.
        ScopedModalHandler user(User({{ready}, std::nullopt, std::nullopt, {""}}, seen));
        Form->TimerDiffStatusMenuClick(nullptr);
    }
    EXPECT_EQ(seen.left, ElementLeft(Form->TimerDiffLabel));
    TLabel* status = Form->TimerDiffLabel;
    EXPECT_EQ(status->Caption(), ready);
    // Wider than the timer, the line grows to hold it, and the window with it.
    EXPECT_GE(status->Width(), TextWidth(status->Font(), ready));
    EXPECT_GE(status->Left(), 0);
    EXPECT_LE(status->Left() + status->Width(), Form->ClientWidth());
    EXPECT_EQ(Form->TimerDiffStatusDone, "");
    const IniFileClass saved = SavedSettings();
    EXPECT_EQ(saved.GetString("Layout", "TimerDiffStatusReady", "?"), ready);
    EXPECT_EQ(saved.GetString("Layout", "TimerDiffStatusDone", "?"), "");
}

// Without a loaded split file the menu item is expected to show a message box and stop there: no
// dialog, no change to startOffset and no save.
TEST_F(OptionsWindow, StartOffsetWithoutASplitFileOnlyTellsTheUser) {
    Start(kSettings);
    ScopedMessageBoxRecorder messages;
    DialogSeen seen;
    {
        ScopedModalHandler user(User({{"5"}}, seen));
        FindItem(Form->TimerLabel->PopupMenu(), "Change Timer Start Offset")->Click();
    }
    EXPECT_EQ(seen.shows, 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "A split file must be loaded in order to set its offset.");
    EXPECT_EQ(messages.Messages()[0].caption, "");
    EXPECT_EQ(messages.Messages()[0].flags, MB_OK);
    EXPECT_EQ(Form->SplitData->startOffset, 0);
    EXPECT_EQ(Saves(), 0);
}

// mode is the character written as TimerTimeFormatMode, so the same typed text is read in the
// timer's current format.
struct OffsetCase {
    const char* name;
    char mode;
    const char* typed;
    int32_t kept;
};

class StartOffsetEntry : public PopupWindowTest, public ::testing::WithParamInterface<OffsetCase> {};

// The offset lives in the split file, not in "Lapwren.ini". The settings bytes must stay as they
// were and Saves() must report none after the dialog.
TEST_P(StartOffsetEntry, IsReadInTheTimerFormatAndSavedInTheSplitFileOnly) {
    const OffsetCase& c = GetParam();
    // Start is given only the [Layout] line, so the settings file exists and holds the chosen
    // format mode.
    Start({"[Layout]", std::string("TimerTimeFormatMode=") + c.mode});
    const std::string path = WriteTableFile("run.txt", 2, 3);
    LoadTable(path);
    const std::string settings = ReadFile("Lapwren.ini");
    // The count taken while loading is read and discarded, so the zero expected below covers the
    // dialog alone.
    Saves();
    DialogSeen seen;
    {
        ScopedModalHandler user(User({{c.typed}}, seen));
        Form->TimerOffsetMenuClick(nullptr);
    }
    EXPECT_EQ(seen.captions, (std::vector<std::string>{"Timer Offset"}));
    // The dialog opens with an offset of 0, formatted in the same mode the typed text is read in.
    EXPECT_EQ(seen.texts, (std::vector<std::string>{FormatTime(0, true, false, c.mode)}));
    EXPECT_EQ(seen.left, ElementLeft(Form->TimerLabel));
    EXPECT_EQ(seen.top, ElementTop(Form->TimerLabel));
    EXPECT_EQ(Form->SplitData->startOffset, c.kept);

    // A fresh FileDataClass reads the file back, which proves the offset reached the disk and not
    // just the form's memory.
    FileDataClass reread;
    reread.LoadSplitFile(path);
    EXPECT_EQ(reread.startOffset, c.kept);
    // The split file's first line is expected to hold the total attempts (3 for this table), a
    // tab, the offset in 'H' format and a trailing tab. For example, "1:02.5" gives 6250
    // hundredths.
    EXPECT_EQ(FirstLine(ReadFile("run.txt")), "3\t" + FormatTime(c.kept, true, false, 'H') + "\t");
    EXPECT_EQ(Saves(), 0);
    EXPECT_EQ(ReadFile("Lapwren.ini"), settings);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Typed, StartOffsetEntry, ::testing::Values(
    OffsetCase{"NegativeSecondsInHoursFormat", 'H', "-5", -500},
    OffsetCase{"MinutesAndSecondsInHoursFormat", 'H', "1:02.5", 6250},
    OffsetCase{"APlainCountInCountFormat", 'C', "250", 250}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(OptionsWindow, AlarmTimeIsTypedInTheTimerFormatAndStoredInTheHoursForm) {
    // The same click while the alarm is unacknowledged would only acknowledge it, so it is set
    // beforehand to let the dialog open.
    Start(kSettings);
    Form->AlarmAcknowledged = true;
    DialogSeen seen;
    {
        ScopedModalHandler user(User({{"5:00"}, {"bell.wav"}}, seen));
        FindItem(Form->TimerLabel->PopupMenu(), "Timer Mode Alarm")->Click();
    }
    EXPECT_EQ(seen.captions, (std::vector<std::string>{"Alarm Time", "Alarm File"}));
    EXPECT_EQ(seen.left, ElementLeft(Form->TimerLabel));
    // "5:00" is read as 5 minutes: 300 seconds, or 30000 hundredths. It is saved as "0:05:00.00"
    // whatever format the timer uses.
    EXPECT_EQ(Form->TimerModeAlarmTime, 30000);
    EXPECT_EQ(Form->TimerModeAlarmFile, "bell.wav");
    EXPECT_TRUE(Form->AlarmAcknowledged); // left as it was
    const IniFileClass saved = SavedSettings();
    EXPECT_EQ(saved.GetString("Misc", "TimerModeAlarmTime", "?"), "0:05:00.00");
    EXPECT_EQ(saved.GetString("Misc", "TimerModeAlarmFile", "?"), "bell.wav");
    EXPECT_EQ(Saves(), 1);
}

TEST_F(OptionsWindow, AlarmTimeIsShownInMinutesFormatButStillStoredInTheHoursForm) {
    // The stored time "1:30:00" is 5400 seconds, or 540000 hundredths. In minutes format the
    // dialog shows it as 90 minutes.
    Start({"[Layout]", "TimerTimeFormatMode=M", "", "[Misc]", "TimerModeAlarmTime=1:30:00"});
    DialogSeen seen;
    {
        ScopedModalHandler user(User({}, seen));
        Form->TimerModeAlarmMenuClick(nullptr);
    }
    ASSERT_EQ(seen.texts.size(), 2u);
    EXPECT_EQ(seen.texts[0], "90:00.00");
    EXPECT_EQ(Form->TimerModeAlarmTime, 540000);
    EXPECT_EQ(SavedSettings().GetString("Misc", "TimerModeAlarmTime", "?"), "1:30:00.00");
}

// The session count appears in the dialog and on the window but is not expected in the split file;
// reading the file back gives 0 sessions.
TEST_F(OptionsWindow, AttemptCountsGoToTheSplitFileAndTheSessionCountStaysInMemory) {
    Start(kSettings);
    const std::string path = WriteTableFile("run.txt", 2, 3);
    LoadTable(path);
    // Discards the saves counted during loading, so the zero below concerns the attempt dialog
    // alone.
    Saves();
    DialogSeen seen;
    {
        ScopedModalHandler user(User({{"7"}, {"12"}}, seen));
        FindItem(Form->TotalAttemptsLabel->PopupMenu(), "Change Total Attempts")->Click();
    }
    EXPECT_EQ(seen.captions, (std::vector<std::string>{"Session Attempts", "Total Attempts"}));
    // Session attempts come first and open at 0; total attempts open at 3, the count this table
    // file was loaded with.
    EXPECT_EQ(seen.texts, (std::vector<std::string>{"0", "3"}));
    EXPECT_EQ(seen.left, ElementLeft(Form->AttemptCounterLabel));
    EXPECT_EQ(seen.top, ElementTop(Form->AttemptCounterLabel));
    EXPECT_EQ(Form->SessionAttemptsLabel->Caption(), "S: 7");
    EXPECT_EQ(Form->TotalAttemptsLabel->Caption(), "T: 12");
    // The first field of the split file becomes the new total, 12, followed by the offset, which
    // is still 0.00.
    EXPECT_EQ(FirstLine(ReadFile("run.txt")), "12\t0.00\t");
    EXPECT_EQ(Saves(), 0);

    FileDataClass reread;
    reread.LoadSplitFile(path);
    EXPECT_EQ(reread.GetTotalAttempts(), 12);
    EXPECT_EQ(reread.GetSessionAttempts(), 0);
}

// A negative session count stays -4, while "abc" as the total becomes 0 and is written to the
// split file as 0.
TEST_F(OptionsWindow, AttemptCountsThatDoNotReadBecomeZeroAndNegativeOnesAreKept) {
    Start(kSettings);
    LoadTable(WriteTableFile("run.txt", 2, 3));
    DialogSeen seen;
    {
        ScopedModalHandler user(User({{"-4"}, {"abc"}}, seen));
        Form->AttemptTotalMenuClick(nullptr);
    }
    EXPECT_EQ(Form->SplitData->GetSessionAttempts(), -4);
    EXPECT_EQ(Form->SplitData->GetTotalAttempts(), 0);
    EXPECT_EQ(FirstLine(ReadFile("run.txt")), "0\t0.00\t");
}

TEST_F(OptionsWindow, ABackgroundPictureIsShownAtOnceAndAnEmptyNameRemovesIt) {
    Start(kSettings);
    // The name holds a space, so the test shows that a full path with a space is taken whole from
    // the dialog.
    WritePicture("back ground.bmp", 40, 30);
    DialogSeen seen;
    {
        ScopedModalHandler user(User({{Dir + "back ground.bmp"}}, seen));
        Form->FormBGImageMenuClick(nullptr);
    }
    EXPECT_EQ(seen.captions, (std::vector<std::string>{"Background File Name"}));
    EXPECT_EQ(seen.left, WindowLeft());
    ASSERT_NE(Form->BackgroundImage, nullptr);
    EXPECT_EQ(SavedSettings().GetString("Layout", "BackgroundFileName", "?"), Dir + "back ground.bmp");
    // The display timer is expected to be running once the picture is set.
    EXPECT_TRUE(Form->DisplayTimer->Enabled());

    {
        // The second dialog reuses seen and clears the name; the window then drops the picture and
        // stores an empty name.
        ScopedModalHandler user(User({{""}}, seen));
        Form->FormBGImageMenuClick(nullptr);
    }
    EXPECT_EQ(Form->BackgroundImage, nullptr);
    EXPECT_EQ(SavedSettings().GetString("Layout", "BackgroundFileName", "?"), "");
    // No count was read before this point, so 2 covers both dialogs, one save each.
    EXPECT_EQ(Saves(), 2);
}

// The same TextSettingsForm serves every dialog, so rows a short dialog does not use keep texts
// from earlier showings.
TEST_F(OptionsWindow, ASecondShowingStartsFromTheKeptValuesNotFromWhatWasTypedBefore) {
    Start(kSettings);
    LoadTable(WriteTableFile("run.txt", 2, 3));
    DialogSeen seen;
    {
        // Four texts fill the four rows of the status dialog, leaving "b" in the second row
        // afterwards.
        ScopedModalHandler user(User({{"a"}, {"b"}, {"c"}, {"d"}}, seen));
        Form->TimerDiffStatusMenuClick(nullptr);
    }
    {
        ScopedModalHandler user(User({{"2"}}, seen));
        Form->FormDblKeyMenuClick(nullptr);
    }
    // The rows below the one shown still hold the old texts; they are not read.
    EXPECT_EQ(TextSettingsForm->Entry2Edit->Text(), "b");
    // Only the first row is read for the delay: "2" seconds becomes 200 hundredths, and the "b"
    // left below is ignored.
    EXPECT_EQ(Form->DoubleKeyWait, 200);
    {
        ScopedModalHandler user(User({}, seen));
        Form->AttemptTotalMenuClick(nullptr);
    }
    // The attempt dialog opens with the form's session and total counts, 0 and 3, not with "a" and
    // "b" left in its rows.
    EXPECT_EQ(seen.texts, (std::vector<std::string>{"0", "3"}));
}
