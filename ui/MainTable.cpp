// The controls of the timer area and of the split table: created at run time with their fonts,
// alignment, sizes, tags and popup menus, and destroyed as a whole when the table's shape or a
// picture changes. Where they go is MainLayout.cpp; what they show is MainDisplay.cpp.

#include "ui/MainUnit.h"

#include <algorithm>
#include <functional>

#include "core/TextHelpers.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/Menus.h"
#include "platform/forms/Timer.h"
#include "platform/runtime/TextFile.h"

namespace {

using Method = void (TMainForm::*)(TObject*);

// Sets the colour first, reading the hex text in BGR order when bgr is set, then the face name and
// the size.
void SetLabelFont(TLabel* label, const std::string& colour, bool bgr, const std::string& name, int size) {
    label->Font().SetColor(HexToColor(colour, bgr));
    label->Font().SetName(name);
    label->Font().SetSize(size);
}

} // namespace

// A label lower than a line of its font would show nothing. The layout gives the rows and the
// header band room for that line.
int TMainForm::WholeLines(int h, int height) {
    // A zero or negative line height would make the division below fail, so such a label gets no
    // height at all.
    if (h <= 0)
        return 0;
    // Rounds down to whole lines but never below one: a 16-pixel line in a 40-pixel band gives 16
    // * 2 = 32, and in a 10-pixel band gives 16 * max(1, 0) = 16.
    return h * std::max(1, height / h);
}

// --- Pictures ------------------------------------------------------------------------------------

TImage* TMainForm::CreateImage(const std::string& fileName, TControl* parent, bool scaled,
                               PictureShare* shared) {
    // An empty name means no picture, and no file is looked up.
    if (fileName.empty())
        return nullptr;
    std::string name = fileName;
    // The name as given is tried first; only when no such file exists is it taken as relative,
    // with one leading slash or backslash dropped. For example, "\pics\a.png" becomes the split
    // file's directory followed by "pics\a.png". Without split data the prefix is empty.
    if (!rt::FileExists(name)) {
        // A picture given relative to the split file's folder.
        if (!name.empty() && (name[0] == '/' || name[0] == '\\'))
            name.erase(0, 1);
        name = (SplitData ? SplitData->GetDirectory() : std::string()) + name;
        if (!rt::FileExists(name))
            return nullptr;
    }
    auto* image = new TImage(this);
    image->SetParent(parent);
    if (scaled) {
        image->SetStretch(true);
        image->SetProportional(true);
    }
    // Every picture starts as a square of ImageSize; a scaled one keeps its proportions inside
    // that square.
    image->SetHeight(ImageSize);
    image->SetWidth(image->Height());
    // A default iterator stands in when there is no share; it is only compared after the share has
    // been checked for null.
    const auto known = shared != nullptr ? shared->find(name) : PictureShare::iterator();
    bool loaded;
    // A name already in the share is never loaded again. A remembered failure (nullptr) fails at
    // once, and a remembered success copies that image's picture.
    if (shared != nullptr && known != shared->end()) {
        loaded = known->second != nullptr;
        if (loaded)
            image->Picture()->Assign(*known->second->Picture());
    } else {
        // The picture loader picks JPEG or the image reader from the name's ending itself.
        loaded = image->Picture()->LoadFromFile(name);
        // The result is stored under the resolved name, failures included, so each distinct file
        // is read at most once per share. The stored pointer is the first image made for it.
        if (shared != nullptr)
            (*shared)[name] = loaded ? image : nullptr;
    }
    // A picture that did not load frees its image, so callers only ever get nullptr or a loaded
    // image.
    if (!loaded) {
        delete image;
        return nullptr;
    }
    return image;
}

// --- Cell tags -----------------------------------------------------------------------------------

int TMainForm::CellTagBase() const {
    // 100 as long as every column index has two digits; wider tables take the next power of ten
    // so that row * base + column still names one cell.
    const size_t columns = SplitData ? SplitData->GetColumnCount() : 0;
    // For example, 5 columns keep base 100 and 150 columns give 1000. Exactly 100 columns also
    // keep 100, since indices 0 to 99 still fit below it.
    int base = 100;
    while (static_cast<size_t>(base) < columns)
        base *= 10;
    return base;
}

intptr_t TMainForm::CellTag(size_t row, size_t column) const {
    // Row 3, column 7 with base 100 gives tag 307.
    return static_cast<intptr_t>(row) * CellTagBase() + static_cast<intptr_t>(column);
}

// Undoes CellTag: 307 with base 100 gives row 3, column 7. A tag is only read correctly while the
// column count still gives the base it was made with. Negative tags and cells outside the table
// return false and leave row and column unchanged.
bool TMainForm::DecodeCellTag(intptr_t tag, size_t& row, size_t& column) const {
    if (!SplitData || tag < 0)
        return false;
    const intptr_t base = CellTagBase();
    const size_t r = static_cast<size_t>(tag / base);
    const size_t c = static_cast<size_t>(tag % base);
    if (r >= SplitData->GetRowCount() || c >= SplitData->GetColumnCount())
        return false;
    row = r;
    column = c;
    return true;
}

// For a menu item, this is the control its popup menu was opened on, so value dialogs can be
// placed beside the clicked label. For a control, it is the control itself. Anything else gives
// nullptr.
TControl* TMainForm::PopupElement(TObject* Sender) {
    if (auto* item = dynamic_cast<TMenuItem*>(Sender)) {
        auto* menu = dynamic_cast<TPopupMenu*>(item->GetParentMenu());
        return menu != nullptr ? menu->PopupComponent() : nullptr;
    }
    return dynamic_cast<TControl*>(Sender);
}

// --- Timer area ----------------------------------------------------------------------------------

void TMainForm::BuildTimerArea() {
    // The background is neither scaled nor shared, and stays null when the file is missing or
    // fails to load.
    BackgroundImage = CreateImage(BackgroundFileName, this, false);

    auto newLabel = [this](const char* name) {
        auto* label = new TLabel(this);
        label->SetName(name);
        label->SetParent(this);
        label->SetTransparent(true);
        return label;
    };
    // These timer-area menus get fixed items once, unlike the table menus, which fill themselves
    // as they open.
    auto newMenu = [this](const std::vector<std::pair<const char*, Method>>& items) {
        auto* menu = new TPopupMenu(this);
        for (const auto& [caption, method] : items)
            AddMenuItem(menu, menu->Items(), caption, method);
        return menu;
    };

    TimerLabel = newLabel("TimerLabel");
    TimerPopupMenu = newMenu({{"Change Timer Font", &TMainForm::TimerFontMenuClick},
                              {"Change Timer Colors", &TMainForm::TimerColorsMenuClick},
                              {"Change Timer Time Format", &TMainForm::TimeFormatModeMenuClick},
                              {"Change Timer Start Offset", &TMainForm::TimerOffsetMenuClick},
                              {"Timer Mode Alarm", &TMainForm::TimerModeAlarmMenuClick}});
    TimerLabel->SetPopupMenu(TimerPopupMenu);

    TimerDiffLabel = newLabel("TimerDiffLabel");
    TimerDiffPopupMenu =
        newMenu({{"Change Diff Font", &TMainForm::TimerDiffFontMenuClick},
                 {"Change Diff Colors", &TMainForm::TimerDiffColorsMenuClick},
                 {"Change Diff Time Format", &TMainForm::DiffTimeFormatModeMenuClick},
                 {"Status Messages", &TMainForm::TimerDiffStatusMenuClick},
                 {"Change Zero Diff && Small Diff", &TMainForm::TimerDiffZeroSmallMenuClick}});
    TimerDiffLabel->SetPopupMenu(TimerDiffPopupMenu);

    // The caption and the two counters share one popup menu and, after the font is set below, one
    // font.
    AttemptCounterLabel = newLabel("AttemptCounterLabel");
    AttemptCounterLabel->SetCaption("Attempts");
    SessionAttemptsLabel = newLabel("SessionAttemptsLabel");
    TotalAttemptsLabel = newLabel("TotalAttemptsLabel");
    AttemptPopupMenu = newMenu({{"Change Font/Color", &TMainForm::AttemptFontMenuClick},
                                {"Change Total Attempts", &TMainForm::AttemptTotalMenuClick}});
    AttemptCounterLabel->SetPopupMenu(AttemptPopupMenu);
    SessionAttemptsLabel->SetPopupMenu(AttemptPopupMenu);
    TotalAttemptsLabel->SetPopupMenu(AttemptPopupMenu);

    // The form's own colour is the background colour, read in BGR order when that option is on.
    SetColor(HexToColor(BackgroundColor, UseBGRFormat));

    TimerLabel->Font().SetName(TimerFontName);
    TimerLabel->Font().SetSize(TimerFontSize);
    TimerDiffLabel->Font().SetName(TimerDiffFontName);
    TimerDiffLabel->Font().SetSize(TimerDiffFontSize);
    SetLabelFont(AttemptCounterLabel, AttemptCounterFontColor, UseBGRFormat, AttemptCounterFontName,
                 AttemptCounterFontSize);
    // These copy the font only after the caption label's font has been set, so all three match.
    SessionAttemptsLabel->SetFont(AttemptCounterLabel->Font());
    TotalAttemptsLabel->SetFont(AttemptCounterLabel->Font());

    // The window popup's check items are set only when that menu exists; the other three are taken
    // to exist along with the timer-left item. The Options items are set unconditionally.
    if (TimerOnLeftMenuItem != nullptr) {
        TimerOnLeftMenuItem->SetChecked(TimerOnLeft);
        TimerOnTopMenuItem->SetChecked(TimerOnTop);
        HorizontalSplitsMenuItem->SetChecked(HorizontalMode);
        ReverseWheelMenuItem->SetChecked(ReverseMouseScroll);
    }
    HideAttemptCountersMenuItem->SetChecked(HideAttemptCounters);
    HideBestSplitsMenuItem->SetChecked(HideBestSplits);
    HideCurrentSplitsMenuItem->SetChecked(HideCurrentSplits);
    HideDifferenceRowsMenuItem->SetChecked(HideDiffRows);
    HideHideableRowsMenuItem->SetChecked(HideHideableRows);

    // A rebuilt area starts unscrolled.
    ScrollExtent = 0;
    ScrollOffset = 0;
    for (TLabel* label :
         {TimerLabel, TimerDiffLabel, AttemptCounterLabel, SessionAttemptsLabel, TotalAttemptsLabel}) {
        label->SetVisible(false);
        label->SetVisible(true);
    }

    // The timer keeps the width of "00:00:00.00" in its font; the status line takes that width.
    TimerLabel->SetAlignment(taRightJustify);
    // With auto size on, the label takes the width of the widest sample text; turning it off keeps
    // that width as the shown time changes.
    TimerLabel->SetAutoSize(true);
    TimerLabel->SetCaption("00:00:00.00");
    TimerLabel->SetAutoSize(false);
    TimerDiffLabel->SetAlignment(taRightJustify);
    TimerDiffLabel->SetAutoSize(false);
    TimerDiffLabel->SetWidth(TimerLabel->Width());

    {
        // The update is held while the table is built and laid out. The scope closes before the
        // first refresh and before the timer starts, so both run on placed labels.
        const TUpdateScope building(*this);
        // Without a loaded split file, only the timer area is built.
        if (SplitData && SplitData->HasFile())
            BuildSplitTable();
        UpdateLayout();
    }
    // This fills the texts at once rather than waiting for the first tick.
    DisplayTimerTimer(nullptr);
    DisplayTimer->SetEnabled(true);
}

void TMainForm::RebuildDisplay() {
    // The timer is stopped while the labels are freed and made again, so that no tick reaches a
    // deleted label.
    DisplayTimer->SetEnabled(false);
    delete BackgroundImage;
    BackgroundImage = nullptr;
    FreeTimerArea();
    if (SplitData && SplitData->HasFile())
        DestroySplitTable();
    BuildTimerArea();
    DisplayTimer->SetEnabled(true);
}

// --- Split table ---------------------------------------------------------------------------------

void TMainForm::DestroySplitTable() {
    // The background is hidden while no table exists; BuildSplitTable shows it again.
    if (BackgroundImage != nullptr)
        BackgroundImage->SetVisible(false);
    if (!SplitData)
        return;
    FileDataClass& data = *SplitData;
    // The labels share the table's popup menus, which stay for the next table.
    delete data.titleLabel;
    data.titleLabel = nullptr;
    delete data.titleImage;
    data.titleImage = nullptr;
    for (size_t c = 0; c < data.GetColumnCount(); ++c) {
        delete data.GetColumnLabel(c);
        data.SetColumnLabel(c, nullptr);
    }
    for (size_t r = 0; r < data.GetRowCount(); ++r) {
        delete data.GetRowLabel(r);
        data.SetRowLabel(r, nullptr);
        delete data.GetRowImage(r);
        data.SetRowImage(r, nullptr);
        for (size_t c = 0; c < data.GetColumnCount(); ++c) {
            delete data.GetCellTimeLabel(r, c);
            data.SetCellTimeLabel(r, c, nullptr);
            delete data.GetCellDiffLabel(r, c);
            data.SetCellDiffLabel(r, c, nullptr);
        }
    }
}

namespace {

// present decides whether an item is made for the element at all; checked is used only when
// checkItem is set. Entries captioned "-" carry no method.
struct PopupEntry {
    const char* caption;
    bool present;
    Method method;
    bool checkItem = false;
    bool checked = false;
};

} // namespace

void TMainForm::MakeTablePopupMenus() {
    // The menus are made once and kept across rebuilds of the table.
    if (TitlePopupMenu != nullptr)
        return;
    // The labels of one kind share a menu whose items are made as it opens, for the label it
    // opens on: a table of thousands of labels holds no items, and each element still offers
    // exactly its own, with its own checks.
    using Entries = std::function<std::vector<PopupEntry>(const TControl& element)>;
    // Each time the menu opens, the handler clears its items and rebuilds them from the entries
    // for that element. The handler holds its own copy of the entries function.
    auto newMenu = [this](const Entries& entries) {
        auto* menu = new TPopupMenu(this);
        menu->OnPopup = [this, menu, entries](TObject*) {
            menu->Items()->Clear();
            const TControl* element = menu->PopupComponent();
            // Without an element or split data, the menu opens empty.
            if (element == nullptr || !SplitData)
                return;
            for (const PopupEntry& entry : entries(*element)) {
                if (!entry.present)
                    continue;
                TMenuItem* item = AddMenuItem(menu, menu->Items(), entry.caption, entry.method);
                if (entry.checkItem)
                    item->SetChecked(entry.checked);
            }
        };
        return menu;
    };

    TitlePopupMenu = newMenu([](const TControl&) {
        return std::vector<PopupEntry>{{"Change Font/Color", true, &TMainForm::FileTitleFontMenuClick},
                                       {"Change Title/Image", true, &TMainForm::FileTitleTitleMenuClick}};
    });

    // A column header's tag is its column index. Take n = 5. Column 0 gets no title change, no
    // move, no insert before and no delete. Column 3 may move back but not forward (3 + 2 is not
    // below 5). Moves thus never swap with the first or the last column, and with n = 3 the one
    // inner column offers no moves. Deleting needs more than two columns.
    ColumnHeaderPopupMenu = newMenu([this](const TControl& header) {
        const size_t n = SplitData->GetColumnCount();
        const size_t i = static_cast<size_t>(header.Tag());
        const bool inner = i > 0 && i + 1 < n; // neither the best nor the current-run column
        return std::vector<PopupEntry>{
            {"Change Header Font/Color", true, &TMainForm::ColHeaderFontMenuClick},
            {"Change Elapsed Mode Color", true, &TMainForm::ColHeaderElapsedColorMenuClick},
            {"Change Title", inner, &TMainForm::ColHeaderTitleMenuClick},
            {"Change Header Height/Width", true, &TMainForm::ColHeaderHeightWidthMenuClick},
            {"-", true, nullptr},
            {"Show Elapsed", true, &TMainForm::ColHeaderElapsedMenuClick, true,
             SplitData->GetColumnShowElapsed(i)},
            {"-", n > 3, nullptr},
            {"Move Column Forward", n > 3 && i > 0 && i + 2 < n, &TMainForm::ColHeaderMoveForwardMenuClick},
            {"Move Column Back", n > 3 && i > 1 && i + 1 < n, &TMainForm::ColHeaderMoveBackMenuClick},
            {"-", true, nullptr},
            {"Insert Column Before", i > 0, &TMainForm::ColHeaderInsertBeforeMenuClick},
            {"Insert Column After", i + 1 < n, &TMainForm::ColHeaderInsertAfterMenuClick},
            {"-", n > 2 && inner, nullptr},
            {"Delete Column", n > 2 && inner, &TMainForm::ColHeaderDeleteRowMenuClick}};
    });

    // A row header's tag is its row index. With one row, move and delete are left out, but
    // inserting is always offered.
    RowHeaderPopupMenu = newMenu([this](const TControl& header) {
        const size_t m = SplitData->GetRowCount();
        const size_t j = static_cast<size_t>(header.Tag());
        return std::vector<PopupEntry>{
            {"Change Header Font/Color", true, &TMainForm::RowHeaderFontMenuClick},
            {"Change Current Row && New Best Split Color", true, &TMainForm::RowHeaderRowColorsMenuClick},
            {"Change Title/Image", true, &TMainForm::RowHeaderTitleMenuClick},
            {"Header Width / Row && Image Height", true, &TMainForm::RowHeaderWidthHeightMenuClick},
            {"Make Split Hideable", true, &TMainForm::RowHeaderMakeHideableMenuClick, true,
             SplitData->IsRowHideable(j)},
            {"-", m > 1, nullptr},
            {"Move Row Up", m > 1 && j > 0, &TMainForm::RowHeaderMoveUpMenuClick},
            {"Move Row Down", m > 1 && j + 1 < m, &TMainForm::RowHeaderMoveDownMenuClick},
            {"-", true, nullptr},
            {"Insert Row Before", true, &TMainForm::RowHeaderInsertBeforeMenuClick},
            {"Insert Row After", true, &TMainForm::RowHeaderInsertAfterMenuClick},
            {"-", m > 1, nullptr},
            {"Delete Row", m > 1, &TMainForm::RowHeaderDeleteRowMenuClick}};
    });

    TimeLabelPopupMenu = newMenu([](const TControl&) {
        return std::vector<PopupEntry>{
            {"Change Font/Color", true, &TMainForm::TimeElementFontMenuClick},
            {"Change Time/Notes", true, &TMainForm::TimeElementTimeNotesMenuClick}};
    });

    // Only diff cells of column 0, the best column, offer the least elapsed time for a best split.
    // A tag that does not decode offers neither.
    DiffLabelPopupMenu = newMenu([this](const TControl& cell) {
        size_t row = 0;
        size_t column = 0;
        const bool best = DecodeCellTag(cell.Tag(), row, column) && column == 0;
        return std::vector<PopupEntry>{
            {"Change Font/Color", true, &TMainForm::TimeDiffFontMenuClick},
            {"Min Elapsed For Best Split", best, &TMainForm::TimeDiffMinElapsedMenuClick},
            {"Change Time/Notes", true, &TMainForm::TimeElementTimeNotesMenuClick}};
    });
}

void TMainForm::BuildSplitTable() {
    if (!SplitData)
        return;
    FileDataClass& data = *SplitData;
    // The labels get their widgets when the update ends, and only those in sight: the callers
    // hold the update through the layout that follows.
    const TUpdateScope placing(*this);
    if (BackgroundImage != nullptr)
        BackgroundImage->SetVisible(true);
    // Hidden diff rows give every row and header the shorter height.
    const int rowBase = HideDiffRows ? ShortRowHeight : RowHeight;
    const size_t n = data.GetColumnCount();
    const size_t m = data.GetRowCount();
    MakeTablePopupMenus();

    auto* title = new TLabel(this);
    title->SetParent(this);
    title->SetTransparent(true);
    title->SetWidth(HeaderColumnWidth);
    title->SetAutoSize(false);
    SetLabelFont(title, TitleFontColor, UseBGRFormat, TitleFontName, TitleFontSize);
    title->SetCaption("Agi");
    // The title fits whole lines in the header band: a 16-pixel line in a 50-pixel band gives 48,
    // three lines.
    title->SetHeight(WholeLines(title->Canvas()->TextHeight("Agi"), HeaderColsHeight));
    title->SetWordWrap(true);
    data.titleLabel = title;
    title->SetPopupMenu(TitlePopupMenu);

    // Every picture of the table is drawn at the same size: rows naming one file share it.
    PictureShare pictures;
    // The share lives only for this build, so later builds read the files again.
    data.titleImage = CreateImage(data.titleImageFileName, this, true, &pictures);

    // Each column header is tagged with its column index. DefaultElapsedMode sets every column's
    // elapsed flag on each build; it never clears one.
    for (size_t i = 0; i < n; ++i) {
        auto* header = new TLabel(this);
        header->SetParent(this);
        header->SetTransparent(true);
        header->SetAutoSize(false);
        SetLabelFont(header, ColHeaderFontColor, UseBGRFormat, ColHeaderFontName, ColHeaderFontSize);
        header->SetHeight(WholeLines(header->Canvas()->TextHeight("Agi"), rowBase));
        header->SetWordWrap(true);
        header->SetTag(static_cast<intptr_t>(i));
        data.SetColumnLabel(i, header);
        if (DefaultElapsedMode)
            data.SetColumnShowElapsed(i, true);
        header->SetPopupMenu(ColumnHeaderPopupMenu);
    }

    for (size_t j = 0; j < m; ++j) {
        auto* header = new TLabel(this);
        header->SetParent(this);
        header->SetAutoSize(false);
        header->SetTransparent(true);
        SetLabelFont(header, RowHeaderFontColor, UseBGRFormat, RowHeaderFontName, RowHeaderFontSize);
        header->SetHeight(WholeLines(header->Canvas()->TextHeight("Agi"), rowBase));
        header->SetWordWrap(true);
        header->SetTag(static_cast<intptr_t>(j));
        data.SetRowLabel(j, header);
        header->SetPopupMenu(RowHeaderPopupMenu);
        data.SetRowImage(j, CreateImage(data.GetRowImageFileName(j), this, true, &pictures));
    }

    for (size_t j = 0; j < m; ++j) {
        for (size_t k = 0; k < n; ++k) {
            // Each cell is one line high. The time label and the diff label of a cell carry the
            // same row * base + column tag and are told apart by their menus.
            auto newCell = [&](const std::string& fontName, int fontSize) {
                auto* label = new TLabel(this);
                label->SetParent(this);
                label->SetTransparent(true);
                label->SetAlignment(taRightJustify);
                label->SetAutoSize(false);
                label->SetWidth(ColumnWidth - 5);
                label->SetHeight(label->Canvas()->TextHeight("Agi"));
                label->SetTag(CellTag(j, k));
                // Holding only the form, the event needs no memory of its own for each cell.
                label->OnDblClick = [this](TObject* sender) { DataCellDblClick(sender); };
                label->Font().SetName(fontName);
                label->Font().SetSize(fontSize);
                return label;
            };
            TLabel* time = newCell(SplitTimesFontName, SplitTimesFontSize);
            data.SetCellTimeLabel(j, k, time);
            time->SetPopupMenu(TimeLabelPopupMenu);
            TLabel* diff = newCell(SplitDiffFontName, SplitDiffFontSize);
            data.SetCellDiffLabel(j, k, diff);
            diff->SetPopupMenu(DiffLabelPopupMenu);
        }
    }
}
