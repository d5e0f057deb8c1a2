// The display tick and the table fill: what the timer, the status line and every cell of the
// split table show. The tick touches only the timer, the status line and the cell of the row in
// progress; the whole table is filled only after a change, a layout or a scroll.

#include "ui/MainUnit.h"

#include "core/TextHelpers.h"
#include "core/TimeText.h"
#include "platform/forms/Label.h"
#include "platform/forms/MediaPlayer.h"
#include "platform/runtime/TextFile.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The table and the tick write this same text, and the fill compares captions against it to know a
// cell has no time.
const std::string kDashes = "---";

// Null labels are ignored, so callers can pass cells that do not exist without checking.
void SetLabel(TLabel* label, const std::string& text, TColor color) {
    if (label == nullptr)
        return;
    label->SetCaption(text);
    label->Font().SetColor(color);
}

// The status line of a paused run: the paused text, two blanks and the difference.
std::string PausedLine(const std::string& paused, const std::string& diffText) {
    return paused + "  " + diffText;
}

// A difference as long as a run that the timer shows (under 100 hours), in the difference format,
// every digit a nought as in the timer's own measure.
std::string LongestDifference(bool negative, char mode) {
    // Every digit is made a nought so that the measured width depends on the format's layout, not
    // on which digits a time happens to have; both signs are measured because the sign changes the
    // text.
    std::string text = FormatTime(negative ? -35999999 : 35999999, true, true, mode);
    for (char& c : text)
        if (c >= '0' && c <= '9')
            c = '0';
    return text;
}

} // namespace

// After the timer label is set, one of four cases writes the status line: timer at zero, finished
// run, run with a split file, or the plain timer with its alarm.
void TMainForm::DisplayTimerTimer(TObject* /*Sender*/) {
    // A tick can fall due before the first activation has built the state or the timer area.
    if (!SplitData || TimerLabel == nullptr || TimerDiffLabel == nullptr)
        return;
    FileDataClass& data = *SplitData;

    // The state file is written on every tick while running, so it holds the time of the last
    // running tick.
    if (AutoSaveSplitState && data.IsTimerRunning())
        data.SaveSplitState();

    const int32_t elapsed = data.GetElapsed();
    SetLabel(TimerLabel, FormatTime(elapsed, true, false, TimerTimeFormatMode),
             HexToColor(data.GetTimerColor(), UseBGRFormat));

    const TColor zeroColor = HexToColor(data.DiffZeroColor, UseBGRFormat);
    const bool hasFile = data.HasFile();

    // The cell of the row in progress that the tick keeps up to date.
    const size_t columns = data.GetColumnCount();
    const size_t split = data.GetCurrentSplit();
    // The row in progress shows in the last column, or in the one before it when HideCurrentSplits
    // is on and there are at least three columns; with three columns that is column 2, or column 1
    // when hidden.
    size_t currentColumn = columns > 0 ? columns - 1 : 0;
    if (HideCurrentSplits && columns > 2)
        currentColumn = columns - 2;
    TLabel* currentTime = hasFile ? data.GetCellTimeLabel(split, currentColumn) : nullptr;
    TLabel* currentDiff = hasFile ? data.GetCellDiffLabel(split, currentColumn) : nullptr;

    // At zero the row in progress shows a zero time and no difference.
    if (data.IsTimerZero()) {
        SetLabel(TimerDiffLabel, TimerDiffStatusReady, zeroColor);
        if (currentTime != nullptr)
            currentTime->SetCaption(FormatTime(0, true, false, TimerTimeFormatMode));
        SetLabel(currentDiff, "", zeroColor);
        return;
    }

    // A finished run leaves every cell as the split wrote it; only the status line changes.
    if (hasFile && data.IsRunComplete()) {
        SetLabel(TimerDiffLabel, data.IsNewBestRun() ? TimerDiffStatusNewBest : TimerDiffStatusDone,
                 zeroColor);
        return;
    }

    const bool running = data.IsTimerRunning();
    if (hasFile) {
        std::string diffText = kDashes;
        int32_t diff = 0;
        // A live difference is shown only when the row in progress has a comparison time;
        // otherwise the text is dashes and the colour is taken for a difference of 0.
        if (columns >= 3 && data.GetCellTime(split, columns - 2) != 0) {
            diff = data.GetLiveSegmentDiff();
            diffText = FormatTime(diff, true, true, TimerDiffTimeFormatMode);
        }
        const TColor statusColor = HexToColor(data.GetDiffColor(diff), UseBGRFormat);
        SetLabel(TimerDiffLabel, running ? diffText : PausedLine(TimerDiffStatusPaused, diffText),
                 statusColor);

        // A run restored from a state file has the times of its passed rows but no pass times:
        // the previous row's own time is where the split in progress began.
        int32_t previousPass = 0;
        // The cell shows the time since the previous row was passed: with 1:07.00 elapsed and the
        // previous pass at 1:00.00 it shows 7.00.
        if (split > 0) {
            previousPass = data.GetRowPassTime(split - 1);
            if (previousPass == 0)
                previousPass = data.GetCellTime(split - 1, columns - 1);
        }
        if (currentTime != nullptr)
            currentTime->SetCaption(FormatTime(elapsed - previousPass, true, false, TimerTimeFormatMode));
        SetLabel(currentDiff, diffText, statusColor);
        return;
    }

    // The plain timer, without a split file.
    SetLabel(TimerDiffLabel, running ? std::string() : TimerDiffStatusPaused, zeroColor);
    // The alarm sounds only once the elapsed time passes a set alarm time, with an alarm file set,
    // no acknowledgement yet, and a player that has no file loaded; once a file is loaded the
    // later ticks stop here instead of starting it again.
    if (TimerModeAlarmFile.empty() || TimerModeAlarmTime == 0 || AlarmAcknowledged ||
        elapsed <= TimerModeAlarmTime || SoundPlayer == nullptr || !SoundPlayer->FileName().empty())
        return;
    const std::string soundPath = ProgramDir + TimerModeAlarmFile;
    if (!rt::FileExists(soundPath)) {
        // Nothing can sound: count it as heard so that the tick does not try again.
        AlarmAcknowledged = true;
        return;
    }
    SoundPlayer->SetFileName(soundPath);
    SoundPlayer->Open();
    SoundPlayer->SetNotify(true);
    SoundPlayer->Play();
}

// Gives the width of the widest text the status line can show in its font; the difference,
// new-best and done texts count only with a split file. TimerDiffLabel is used without a check, so
// it must exist.
int TMainForm::StatusLineWidth() const {
    std::vector<std::string> texts{TimerDiffStatusReady, TimerDiffStatusPaused};
    if (SplitData && SplitData->HasFile()) {
        texts.push_back(TimerDiffStatusNewBest);
        texts.push_back(TimerDiffStatusDone);
        for (const bool negative : {false, true}) {
            const std::string diffText = LongestDifference(negative, TimerDiffTimeFormatMode);
            texts.push_back(diffText);
            texts.push_back(PausedLine(TimerDiffStatusPaused, diffText));
        }
    }
    int width = 0;
    for (const std::string& text : texts)
        width = std::max(width, TextWidth(TimerDiffLabel->Font(), text));
    return width;
}

// Writes the caption and colour of every cell from the row and column data. The one cell the tick
// keeps up to date gets its colours but keeps the tick's captions.
void TMainForm::FillTable() {
    if (!SplitData)
        return;
    const FileDataClass& data = *SplitData;
    const size_t rows = data.GetRowCount();
    const size_t columns = data.GetColumnCount();
    // Fewer than two columns leave nothing for the fill to do.
    if (columns < 2)
        return;
    // The last column is the run in progress and the one before it is what it is compared with.
    const size_t last = columns - 1;
    const size_t comparison = columns - 2;
    const size_t progress = data.GetCurrentSplit();

    const TColor currentRowColor = HexToColor(CurrentRowColor, UseBGRFormat);
    const TColor rowHeaderColor = HexToColor(RowHeaderFontColor, UseBGRFormat);
    const TColor splitTimesColor = HexToColor(SplitTimesFontColor, UseBGRFormat);
    const TColor newBestColor = HexToColor(NewBestSplitColor, UseBGRFormat);

    std::vector<bool> showElapsed(columns);
    for (size_t j = 0; j < columns; ++j)
        showElapsed[j] = data.GetColumnShowElapsed(j);

    for (size_t i = 0; i < rows; ++i) {
        const bool isCurrentRow = i == progress;
        if (TLabel* header = data.GetRowLabel(i))
            header->Font().SetColor(isCurrentRow ? currentRowColor : rowHeaderColor);

        const bool noCurrentTime = data.GetCellTime(i, last) == 0;
        const bool noComparison = columns < 3 || data.GetCellTime(i, comparison) == 0;
        // When the previous row lacks a current or comparison time, this row's difference in the
        // last column cannot be worked out and shows dashes.
        const bool previousIncomplete = i > 0 && (data.GetCellTime(i - 1, last) == 0 || columns < 3 ||
                                                  data.GetCellTime(i - 1, comparison) == 0);
        const bool newBestSegment = data.IsNewBestSegment(i);

        for (size_t j = 0; j < columns; ++j) {
            TLabel* timeLabel = data.GetCellTimeLabel(i, j);
            TLabel* diffLabel = data.GetCellDiffLabel(i, j);
            if (timeLabel == nullptr || diffLabel == nullptr)
                continue;

            TColor timeColor = isCurrentRow ? currentRowColor : splitTimesColor;
            timeLabel->Font().SetStyle(data.GetCellNotes(i, j).empty() ? 0 : fsUnderline);

            int32_t time;
            int32_t diff;
            // A column that shows elapsed times gets segment times and segment differences; any
            // other column gets split times and split differences.
            if (showElapsed[j]) {
                time = data.GetSegmentTime(i, j);
                diff = data.GetSegmentDiff(i, j);
            } else {
                time = data.GetCellTime(i, j);
                diff = data.GetSplitDiff(i, j);
            }
            std::string timeText = FormatTime(time, true, false, TimerTimeFormatMode);
            std::string diffText = FormatTime(diff, true, true, TimerDiffTimeFormatMode);

            if (j == last) {
                if (noCurrentTime) {
                    timeText = kDashes;
                    diffText.clear();
                } else if (previousIncomplete || noComparison) {
                    diffText = kDashes;
                }
            } else {
                // In the first column shown as split times, a row with no segment time shows
                // dashes instead of a time.
                if (j == 0 && !showElapsed[0] && data.GetSegmentTime(i, 0) == 0)
                    timeText = kDashes;
                if (data.GetCellTime(i, j) == 0 || noCurrentTime)
                    diffText = kDashes;
            }
            // Rows at or past the row in progress show no difference at all, overriding any dashes
            // set above.
            if (i >= progress)
                diffText.clear();

            const bool tickOwnsCell = isCurrentRow && j == last;
            if (!tickOwnsCell) {
                timeLabel->SetCaption(timeText);
                diffLabel->SetCaption(diffText);
            }

            // The current time is coloured by the row's difference against the comparison column,
            // measured the same way the last column is shown.
            if (j == last && columns > 2 && !noCurrentTime) {
                const int32_t rowDiff =
                    showElapsed[last] ? data.GetSegmentDiff(i, comparison) : data.GetSplitDiff(i, comparison);
                timeColor = HexToColor(data.GetDiffColor(rowDiff), UseBGRFormat);
            }

            if (!diffText.empty()) {
                // The colour is taken from the text parsed back, so it follows the shown, rounded
                // difference.
                const int32_t shown = ParseTime(diffText, TimerDiffTimeFormatMode);
                const TColor diffColor = HexToColor(data.GetDiffColor(shown), UseBGRFormat);
                diffLabel->Font().SetColor(diffColor);
                // With HideDiffRows on, passed rows show the difference in the time cell, in the
                // difference's colour.
                if (HideDiffRows && i < progress) {
                    timeLabel->SetCaption(diffText);
                    timeColor = diffColor;
                }
            }

            // A new best segment colours the comparison time last, over any other colour.
            if (j == comparison && newBestSegment)
                timeColor = newBestColor;
            timeLabel->Font().SetColor(timeColor);
        }

        // With HideCurrentSplits on, passed rows show the current time in the comparison column,
        // keeping the new-best colour, and a row with dashes there loses its difference.
        if (HideCurrentSplits && columns > 2 && i < progress) {
            TLabel* lastTime = data.GetCellTimeLabel(i, last);
            TLabel* comparisonTime = data.GetCellTimeLabel(i, comparison);
            TLabel* comparisonDiff = data.GetCellDiffLabel(i, comparison);
            if (lastTime != nullptr && comparisonTime != nullptr && comparisonDiff != nullptr) {
                comparisonTime->SetCaption(lastTime->Caption());
                if (!newBestSegment)
                    comparisonTime->Font().SetColor(lastTime->Font().Color());
                if (lastTime->Caption() == kDashes)
                    comparisonDiff->SetCaption("");
            }
        }
    }
}

// Both attempt captions are rebuilt from the state, each skipped when its label is missing.
void TMainForm::UpdateAttemptTexts() {
    if (!SplitData)
        return;
    if (SessionAttemptsLabel != nullptr)
        SessionAttemptsLabel->SetCaption("S: " + IntToString(SplitData->GetSessionAttempts()));
    if (TotalAttemptsLabel != nullptr)
        TotalAttemptsLabel->SetCaption("T: " + IntToString(SplitData->GetTotalAttempts()));
}
