// The user counters at work: counting an event, the menu captions, clearing and rebuilding the
// counts after a split, skip, undo or reset, and the counter panel in its two arrangements.
// Building the counters from the settings and deleting them live with the settings load.

#include "ui/MainUnit.h"

#include "core/TextHelpers.h"
#include "core/TimeText.h"
#include "platform/forms/Label.h"
#include "platform/forms/Menus.h"
#include "platform/forms/Panel.h"

namespace {

// "(split / total) description" while the run has counted this event, else the description.
std::string CounterCaption(const CounterMenuItemClass& counter) {
    // A counter whose run total is zero shows only its description, so clearing both counts
    // removes the numbers; with a split count of 2, a run total of 3 and the description Deaths
    // the caption is "(2 / 3) Deaths".
    if (counter.runTotal == 0)
        return counter.description;
    std::string caption = "(";
    caption += IntToString(counter.splitCount);
    caption += " / ";
    caption += IntToString(counter.runTotal);
    caption += ") ";
    caption += counter.description;
    return caption;
}

} // namespace

void TMainForm::CounterItemMenuItemClick(TObject* Sender) {
    // When AcknowledgeAlarm returns true the click ends there, so the click that silences an alarm
    // does not also count.
    if (AcknowledgeAlarm())
        return;
    if (CounterPanel != nullptr)
        CounterPanel->Hide();
    // Nothing is counted before a run has started: with no state or a timer still at zero the
    // click only hides the panel.
    if (!SplitData || SplitData->IsTimerZero())
        return;
    // The counter is found through the clicked menu item, so a sender that is not a menu item, or
    // an item with no counter, changes nothing.
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    CounterMenuItemClass* counter = item != nullptr ? CounterOf(item) : nullptr;
    if (counter == nullptr)
        return;
    // Both counts rise together: the split count is cleared at the next split while the run total
    // carries the event to the end of the run.
    counter->splitCount += 1;
    counter->runTotal += 1;
    item->SetCaption(CounterCaption(*counter));
}

void TMainForm::CounterClearMenuItemClick(TObject* /*Sender*/) {
    if (AcknowledgeAlarm())
        return;
    if (CounterPanel != nullptr)
        CounterPanel->Hide();
    // Only the split counts are cleared here; the run totals stay, so a counter with a run total
    // still shows "(0 / n)".
    ResetCounters(false);
}

// Every menu item with a counter is visited and recaptioned, so a counter whose run total is also
// cleared goes back to its bare description.
void TMainForm::ResetCounters(bool alsoTotals) {
    if (CountersMenu == nullptr)
        return;
    for (int i = 0; i < CountersMenu->Count(); ++i) {
        TMenuItem* item = CountersMenu->Items(i);
        CounterMenuItemClass* counter = CounterOf(item);
        if (counter == nullptr)
            continue;
        counter->splitCount = 0;
        if (alsoTotals)
            counter->runTotal = 0;
        item->SetCaption(CounterCaption(*counter));
    }
}

// Run totals are rebuilt from the counts stored on the rows already passed, added column by
// column; rows storing {2, 1} and {0, 3} give totals 2 and 4. Split counts are left as they are.
void TMainForm::RestoreSplitCounters() {
    if (CountersMenu == nullptr || !SplitData || CounterCount <= 0)
        return;
    std::vector<int32_t> sums(static_cast<size_t>(CounterCount), 0);
    CounterCountList counts;
    for (size_t r = 0; r < SplitData->GetCurrentSplit(); ++r) {
        counts.clear();
        SplitData->GetRowCounterCounts(r, counts);
        // A row storing fewer counts adds nothing to the rest, and counts past CounterCount are
        // dropped.
        for (size_t j = 0; j < counts.size() && j < sums.size(); ++j)
            sums[j] += counts[j];
    }
    // Sums are matched to menu items by position, so only the first CounterCount items get a
    // total.
    for (int i = 0; i < CounterCount && i < CountersMenu->Count(); ++i) {
        TMenuItem* item = CountersMenu->Items(i);
        CounterMenuItemClass* counter = CounterOf(item);
        if (counter == nullptr)
            continue;
        counter->runTotal = sums[static_cast<size_t>(i)];
        item->SetCaption(CounterCaption(*counter));
    }
}

void TMainForm::CounterPopupMenuItemClick(TObject* /*Sender*/) {
    if (AcknowledgeAlarm())
        return;
    if (CounterPanel == nullptr || CountersMenu == nullptr)
        return;
    // The command toggles the panel; without a split file there is nothing to show.
    if (CounterPanel->Visible() || !SplitData || !SplitData->HasFile()) {
        CounterPanel->Hide();
        return;
    }

    int top;
    int left;
    // Across, the panel sits to the right of the timer block; stacked, it sits below the timer
    // area.
    if (HorizontalMode) {
        top = 10;
        // Past the timer and its status line, which is wider than the timer at a large font.
        left = (TimerLabel != nullptr ? TimerBlockWidth() : 0) + 20;
    } else {
        top = TimerAreaHeight + 10;
        left = 10;
    }
    // The panel takes the rest of the client area, leaving a 10-pixel margin on the right and
    // bottom.
    CounterPanel->SetBounds(left, top, ClientWidth() - left - 10, ClientHeight() - top - 10);

    TFont headerFont;
    headerFont.SetName(PanelHeaderFontName);
    headerFont.SetSize(PanelHeaderFontSize);
    headerFont.SetColor(HexToColor(PanelHeaderFontColor, UseBGRFormat));
    TFont dataFont;
    dataFont.SetName(PanelDataFontName);
    dataFont.SetSize(PanelDataFontSize);
    dataFont.SetColor(HexToColor(PanelDataFontColor, UseBGRFormat));
    // One line is as tall as the taller font, measured on text with an ascender and a descender.
    const int lineHeight = std::max(TextHeight(dataFont, "Agi"), TextHeight(headerFont, "Agi"));
    // In the stacked arrangement the headers start past this width, so numbers up to three digits
    // each do not run into them.
    const int numbersWidth = TextWidth(dataFont, "999 / 999");

    int x = 10;
    for (int i = 0; i < CountersMenu->Count(); ++i) {
        CounterMenuItemClass* counter = CounterOf(CountersMenu->Items(i));
        if (counter == nullptr)
            continue;
        TLabel* header = counter->headerLabel;
        TLabel* numbers = counter->dataLabel;
        header->Font().Assign(headerFont);
        numbers->Font().Assign(dataFont);
        std::string numbersText = IntToString(counter->splitCount);
        numbersText += " / ";
        numbersText += IntToString(counter->runTotal);
        numbers->SetCaption(numbersText);
        // Across, each header sits just above the panel's middle with its numbers 3 pixels below,
        // centred under it, and the next counter starts after the header's text width plus 10.
        if (HorizontalMode) {
            header->SetTop(CounterPanel->Height() / 2 - lineHeight);
            header->SetLeft(x);
            numbers->SetTop(header->Top() + lineHeight + 3);
            numbers->SetLeft(header->Left() + header->Width() / 2 - numbers->Width() / 2);
            x += TextWidth(headerFont, header->Caption()) + 10;
        } else {
            // Stacked, the slot comes from the item's index, so an item skipped for having no
            // counter leaves an empty line; with a line height of 16 the third item sits at top
            // 62.
            header->SetTop(i * (lineHeight + 10) + 10);
            numbers->SetTop(header->Top());
            numbers->SetLeft(10);
            header->SetLeft(numbersWidth + 10);
        }
    }
    CounterPanel->Show();
}
