// CDialog's control accessors: each does nothing (or returns 0 / "") without a
// window or for a control of another kind, and none of them runs a user hook.
#include "platform/ui/qt_dialog.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTableWidget>
#include <QTextCursor>

#include "platform/ui/gui_thread.h"
#include "platform/ui/qt_font_family.h"
#include "platform/ui/qt_tab_row.h"

namespace {

// Reads and writes the Qt widgets behind a dialog's control ids in the terms of the Windows
// controls they replace. An accessor looks the widget up with GetControl, tells its type by
// qobject_cast or by the kind recorded for the id, then converts text, positions or indexes
// between the two conventions. Strings cross as UTF-8. Setters that could make a widget signal a
// change hold a QSignalBlocker on it, so a handler can tell user input from a fill by code.
// Colours, fixed grid cells and multi-line text limits are kept in maps by id, and ApplyColors,
// FormatGridCells and AppendItemText work from them.
QString ToQ(const std::string& s) { return QString::fromStdString(s); }

// The one-line edit of an edit control or of a combo box's edit part.
QLineEdit* LineEditOf(QWidget* w)
{
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

int TextLength(const QLineEdit* edit)
{
    return edit ? static_cast<int>(edit->text().size()) : 0;
}

// Red sits in the low byte, so 0x00FFFF00 gives rgb(0, 255, 255), which is cyan; the top byte is
// dropped.
QString CssColor(COLORREF color)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(color & 0xFF).arg((color >> 8) & 0xFF).arg((color >> 16) & 0xFF);
}

}  // namespace

void CDialog::SetItemText(int id, const std::string& text)
{
    AssertGuiThread();
    QWidget* w = GetControl(id);
    if (!w)
        return;
    const QString q = ToQ(text);
    const QSignalBlocker block(w);
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(q);
    else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        FitTypingLimit(id, std::max(TextLength(edit), static_cast<int>(q.size())));
        edit->setText(q);
        FitTypingLimit(id);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        plain->setPlainText(QString(q).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(q);
    else if (auto* group = qobject_cast<QGroupBox*>(w))
        group->setTitle(q);
    else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->isEditable()) {
            FitTypingLimit(id, std::max(TextLength(combo->lineEdit()), static_cast<int>(q.size())));
            combo->setEditText(q);
            FitTypingLimit(id);
            return;
        }
        const int index = combo->findText(q);
        if (index >= 0)
            combo->setCurrentIndex(index);
    }
}

// The counterpart of SetItemText. A multi-line edit holds bare LF inside, so its line ends go back
// to CR LF here: two lines "a" and "b" come back as four characters.
std::string CDialog::GetItemText(int id) const
{
    AssertGuiThread();
    QWidget* w = GetControl(id);
    if (!w)
        return {};
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text().toStdString();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text().toStdString();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return plain->toPlainText().replace(QLatin1String("\n"), QLatin1String("\r\n")).toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text().toStdString();
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return group->title().toStdString();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText().toStdString();
    return {};
}

void CDialog::SetCheck(int id, bool checked)
{
    AssertGuiThread();
    auto* b = qobject_cast<QAbstractButton*>(GetControl(id));
    if (!b || !b->isCheckable())
        return;
    const QSignalBlocker block(b);
    // Checking a button needs no special case, because an exclusive group clears the previously
    // checked one itself.
    QButtonGroup* group = b->group();
    if (!checked && group && group->exclusive()) {
        // An exclusive group refuses to clear its checked button; a radio of a
        // Windows dialog may be cleared on its own.
        group->setExclusive(false);
        b->setChecked(false);
        group->setExclusive(true);
        return;
    }
    b->setChecked(checked);
}

bool CDialog::GetCheck(int id) const
{
    AssertGuiThread();
    auto* b = qobject_cast<QAbstractButton*>(GetControl(id));
    return b && b->isChecked();
}

void CDialog::ShowItem(int id, bool show)
{
    AssertGuiThread();
    if (QWidget* w = GetControl(id))
        w->setVisible(show);
}

// Tests the control's own hidden flag rather than isVisible, which would also be false while the
// window is hidden.
bool CDialog::IsItemShown(int id) const
{
    AssertGuiThread();
    QWidget* w = GetControl(id);
    return w && !w->isHidden();
}

void CDialog::EnableItem(int id, bool enable)
{
    AssertGuiThread();
    if (QWidget* w = GetControl(id))
        w->setEnabled(enable);
}

// Unlike IsItemShown this depends on the parents too: Qt reports a control inside a disabled
// window as disabled.
bool CDialog::IsItemEnabled(int id) const
{
    AssertGuiThread();
    QWidget* w = GetControl(id);
    return w && w->isEnabled();
}

// Focus changes travel as events, which a signal blocker would not hold back. While the window is
// not the active one, Qt only remembers the wish, so GetFocusId may not return this id yet.
void CDialog::SetFocusItem(int id)
{
    AssertGuiThread();
    if (QWidget* w = GetControl(id))
        w->setFocus(Qt::OtherFocusReason);
}

int CDialog::GetFocusId() const
{
    AssertGuiThread();
    if (!m_window)
        return 0;
    // The focus may sit on a widget inside a control, such as the editor of a grid cell, so the
    // search climbs the parents until one has an id. It ends at the window, or at the top of the
    // chain when the focus is in some other window.
    for (QWidget* w = QApplication::focusWidget(); w && w != m_window; w = w->parentWidget()) {
        if (const int id = ControlId(w))
            return id;
    }
    return 0;
}

void CDialog::LimitText(int id, int maxChars)
{
    AssertGuiThread();
    QWidget* w = GetControl(id);
    // Windows' default limits: 32767 characters on one line, about 1 GB on several.
    if (qobject_cast<QPlainTextEdit*>(w)) {
        m_textLimits[id] = maxChars > 0 ? maxChars : 0x7FFFFFFE;
        return;
    }
    if (!LineEditOf(w))
        return;
    m_textLimits[id] = maxChars > 0 ? maxChars : 32767;
    FitTypingLimit(id);
}

void CDialog::FitTypingLimit(int id, int textLength)
{
    auto limit = m_textLimits.find(id);
    QLineEdit* edit = LineEditOf(GetControl(id));
    if (limit == m_textLimits.end() || !edit)
        return;
    // Qt's limit cuts what is set too, so it never goes below the text there.
    const int wanted = std::max(limit->second, textLength);
    if (edit->maxLength() == wanted)
        return;
    // Qt sets the text again for a new limit, which takes the cursor to the end.
    const int cursor = edit->cursorPosition();
    const int selectionStart = edit->selectionStart();
    const int selected = static_cast<int>(edit->selectedText().size());
    {
        const QSignalBlocker block(edit);
        edit->setMaxLength(wanted);
        if (selected == 0)
            edit->setCursorPosition(cursor);
        else if (cursor == selectionStart)
            edit->setSelection(selectionStart + selected, -selected);
        else
            edit->setSelection(selectionStart, selected);
    }
}

void CDialog::FitTypingLimit(int id)
{
    FitTypingLimit(id, TextLength(LineEditOf(GetControl(id))));
}

void CDialog::AppendItemText(int id, const std::string& text)
{
    AssertGuiThread();
    auto* edit = qobject_cast<QPlainTextEdit*>(GetControl(id));
    if (!edit)
        return;
    // Line ends shrink to LF before the limit is applied, so a line break counts as one character.
    QString shown = ToQ(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    auto limit = m_textLimits.find(id);
    if (limit != m_textLimits.end()) {
        // characterCount includes the final paragraph separator that each document has, hence the
        // - 1. With a limit of 10 and "hello" in the edit it returns 6, so 5 characters are
        // present and 5 more fit.
        const qsizetype room = limit->second - (edit->document()->characterCount() - 1);
        if (room <= 0)
            return;
        shown.truncate(room);
    }
    // Only the edit's signals are blocked; the document still sends its own, which keep the layout
    // up to date.
    const QSignalBlocker block(edit);
    // A separate cursor inserts at the end whatever the user has selected, and without the new
    // paragraph that appendPlainText would start. Handing it to the edit afterwards moves the
    // caret to the end and drops the selection.
    QTextCursor cursor(edit->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(shown);
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
    edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
}

void CDialog::MoveItem(int id, int x, int y, int width, int height)
{
    AssertGuiThread();
    if (QWidget* w = GetControl(id))
        w->setGeometry(x, y, std::max(0, width), std::max(0, height));
}

void CDialog::SetItemFont(int id, const std::string& family, int pointSize, bool bold)
{
    AssertGuiThread();
    QWidget* w = GetControl(id);
    if (!w)
        return;
    QFont font(InstalledFontFamily(family));
    // Qt accepts only point sizes above zero.
    font.setPointSize(std::max(1, pointSize));
    font.setBold(bold);
    w->setFont(font);
    if (auto* grid = qobject_cast<QTableWidget*>(w))
        FitGridRowsToFont(grid);
}

// Integer arithmetic rounds down: a font 13 pixels high gives rows of 19. Rows added later take
// the same default height.
void CDialog::FitGridRowsToFont(QTableWidget* grid)
{
    // The Windows grid makes its rows one and a half lines of its font tall, not
    // the style's roomier item height, so a grid shows the rows it was sized for.
    const int height = grid->fontMetrics().height() * 3 / 2;
    QHeaderView* rows = grid->verticalHeader();
    // The minimum is lowered first, since a header keeps its sections at least that tall. It is
    // never raised here.
    rows->setMinimumSectionSize(std::min(rows->minimumSectionSize(), height));
    rows->setDefaultSectionSize(height);
}

void CDialog::SetItemTextColor(int id, COLORREF color)
{
    AssertGuiThread();
    // ApplyColors uses the control without a null check, so this test must come first. It also
    // means that a colour set without a window is not remembered.
    if (!GetControl(id))
        return;
    m_textColors[id] = color;
    ApplyColors(id);
}

void CDialog::SetItemBkColor(int id, COLORREF color)
{
    AssertGuiThread();
    if (!GetControl(id))
        return;
    m_bkColors[id] = color;
    ApplyColors(id);
}

void CDialog::ResetItemBkColor(int id)
{
    AssertGuiThread();
    if (!GetControl(id))
        return;
    // Only the background entry goes; a text colour set earlier is applied again by ApplyColors.
    m_bkColors.erase(id);
    ApplyColors(id);
}

// Builds the whole sheet from both colour maps each time, because setStyleSheet replaces the
// previous sheet and a colour left out would be lost. The control must exist.
void CDialog::ApplyColors(int id)
{
    // A style sheet on this control alone: styles draw buttons, check boxes and
    // frames from their own colours and ignore a palette, a sheet they obey.
    QWidget* w = GetControl(id);
    // The object name is the selector, which keeps the rules from spreading to child widgets.
    const QString name = w->objectName();
    QString rules;
    QString pressed;
    if (auto it = m_textColors.find(id); it != m_textColors.end())
        rules += QStringLiteral("color: %1; ").arg(CssColor(it->second));
    if (auto it = m_bkColors.find(id); it != m_bkColors.end()) {
        const QString back = CssColor(it->second);
        rules += QStringLiteral("background-color: %1; ").arg(back);
        // A button would shade the colour into its own gradient; a flat face with
        // a raised border is what an unthemed Windows button shows.
        if (qobject_cast<QPushButton*>(w)) {
            // For a button with background 0x0000FFFF the border becomes "2px outset rgb(255, 255,
            // 0)". Once a sheet sets the border the style no longer draws the pressed look, so the
            // second rule turns the border inward.
            rules += QStringLiteral("border: 2px outset %1; padding: 2px; ").arg(back);
            pressed = QStringLiteral("#%1:pressed, #%1:checked { border-style: inset; }").arg(name);
        }
    }
    w->setStyleSheet(QStringLiteral("#%1 { %2}").arg(name, rules) + pressed);
}

void CDialog::SetSliderRange(int id, int minimum, int maximum)
{
    AssertGuiThread();
    auto* s = qobject_cast<QSlider*>(GetControl(id));
    if (!s)
        return;
    const int pos = GetSliderPos(id);
    const QSignalBlocker block(s);
    s->setRange(minimum, maximum);
    s->setPageStep(TrackBarPage(minimum, maximum));
    SetSliderPos(id, pos);
}

void CDialog::SetSliderPos(int id, int pos)
{
    AssertGuiThread();
    auto* s = qobject_cast<QSlider*>(GetControl(id));
    if (!s)
        return;
    // Clamping comes before mirroring so that the result stays in range as well.
    pos = std::clamp(pos, s->minimum(), s->maximum());
    const QSignalBlocker block(s);
    // Qt puts the maximum of a vertical slider at the top, so the value is mirrored: in 0..255,
    // position 200 is stored as 55. GetSliderPos uses the same formula, which is its own inverse.
    s->setValue(IsVertical(id) ? s->minimum() + s->maximum() - pos : pos);
}

int CDialog::GetSliderPos(int id) const
{
    AssertGuiThread();
    auto* s = qobject_cast<QSlider*>(GetControl(id));
    if (!s)
        return 0;
    // sliderPosition is where the thumb is now. During actionTriggered, or a drag without
    // tracking, value() still holds the old number.
    const int value = s->sliderPosition();
    return IsVertical(id) ? s->minimum() + s->maximum() - value : value;
}

void CDialog::ComboResetContent(int id)
{
    AssertGuiThread();
    QWidget* w = GetControl(id);
    // QSignalBlocker and qobject_cast both accept null, so an unknown id needs no test of its own.
    const QSignalBlocker block(w);
    if (auto* c = qobject_cast<QComboBox*>(w))
        c->clear();
    else if (auto* l = qobject_cast<QListWidget*>(w))
        l->clear();
}

void CDialog::ComboAddString(int id, const std::string& text)
{
    AssertGuiThread();
    QWidget* w = GetControl(id);
    const QSignalBlocker block(w);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        FitTypingLimit(id, std::max(TextLength(c->lineEdit()), static_cast<int>(text.size())));
        c->addItem(ToQ(text));
        // A Windows drop list starts with no selection.
        if (c->count() == 1)
            c->setCurrentIndex(-1);
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        l->addItem(ToQ(text));
    }
}

void CDialog::ComboSetCurSel(int id, int index)
{
    AssertGuiThread();
    QWidget* w = GetControl(id);
    const QSignalBlocker block(w);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (index >= 0 && index < c->count())
            FitTypingLimit(id, std::max(TextLength(c->lineEdit()), static_cast<int>(c->itemText(index).size())));
        c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        l->clearSelection();
        l->setCurrentRow(index >= 0 && index < l->count() ? index : -1);
    }
}

int CDialog::ComboGetCurSel(int id) const
{
    AssertGuiThread();
    QWidget* w = GetControl(id);
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentIndex();
    if (auto* l = qobject_cast<QListWidget*>(w)) {
        // Qt keeps a list's current row apart from its selection, so the selected items are asked,
        // not currentRow().
        const QList<QListWidgetItem*> selected = l->selectedItems();
        return selected.isEmpty() ? -1 : l->row(selected.front());
    }
    return -1;
}

int CDialog::ComboGetCount(int id) const
{
    AssertGuiThread();
    QWidget* w = GetControl(id);
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->count();
    if (auto* l = qobject_cast<QListWidget*>(w))
        return l->count();
    return 0;
}

// Qt resets the bar when its value falls outside the new range, so set the position after the
// range.
void CDialog::SetProgressRange(int id, int minimum, int maximum)
{
    AssertGuiThread();
    if (auto* p = qobject_cast<QProgressBar*>(GetControl(id)))
        p->setRange(minimum, maximum);
}

void CDialog::SetProgressPos(int id, int pos)
{
    AssertGuiThread();
    // QProgressBar ignores a value outside its range instead of limiting it. With 0..100, a
    // position of 120 would change nothing without the clamp; with it the bar shows 100.
    if (auto* p = qobject_cast<QProgressBar*>(GetControl(id)))
        p->setValue(std::clamp(pos, p->minimum(), p->maximum()));
}

int CDialog::GetProgressPos(int id) const
{
    AssertGuiThread();
    auto* p = qobject_cast<QProgressBar*>(GetControl(id));
    return p ? p->value() : 0;
}

void CDialog::TabInsertItem(int id, const std::string& caption)
{
    AssertGuiThread();
    // The recorded kind takes the place of a checked cast here and in the other tab accessors, so
    // a control of kind Tab must be a CTabRow.
    if (IsKind(id, ControlKind::Tab))
        static_cast<CTabRow*>(GetControl(id))->AddTab(ToQ(caption));
}

void CDialog::TabSetCurSel(int id, int index)
{
    AssertGuiThread();
    if (IsKind(id, ControlKind::Tab))
        static_cast<CTabRow*>(GetControl(id))->SetCurrent(index);
}

// A result of -1 can mean that no tab is selected or that the id has no tab row.
int CDialog::TabGetCurSel(int id) const
{
    AssertGuiThread();
    return IsKind(id, ControlKind::Tab) ? static_cast<CTabRow*>(GetControl(id))->Current() : -1;
}

int CDialog::TabGetCount(int id) const
{
    AssertGuiThread();
    return IsKind(id, ControlKind::Tab) ? static_cast<CTabRow*>(GetControl(id))->Count() : 0;
}

// The count includes the fixed rows. Shrinking deletes the cells cut off along with their text and
// format; growing adds empty cells, which FormatGridCells must fill with items before
// GridSetItemText can write to them.
void CDialog::GridSetRowCount(int id, int rows)
{
    AssertGuiThread();
    if (auto* grid = qobject_cast<QTableWidget*>(GetControl(id))) {
        const QSignalBlocker block(grid);
        grid->setRowCount(std::max(0, rows));
        FormatGridCells(id);
    }
}

void CDialog::GridSetColumnCount(int id, int columns)
{
    AssertGuiThread();
    if (auto* grid = qobject_cast<QTableWidget*>(GetControl(id))) {
        const QSignalBlocker block(grid);
        grid->setColumnCount(std::max(0, columns));
        FormatGridCells(id);
    }
}

int CDialog::GridGetRowCount(int id) const
{
    AssertGuiThread();
    auto* grid = qobject_cast<QTableWidget*>(GetControl(id));
    return grid ? grid->rowCount() : 0;
}

int CDialog::GridGetColumnCount(int id) const
{
    AssertGuiThread();
    auto* grid = qobject_cast<QTableWidget*>(GetControl(id));
    return grid ? grid->columnCount() : 0;
}

void CDialog::GridSetFixedRowCount(int id, int rows)
{
    AssertGuiThread();
    if (!IsKind(id, ControlKind::Grid))
        return;
    // The number is stored even if it exceeds the present row count, and later changes of the
    // grid's size apply it again.
    m_gridFixed[id].first = std::max(0, rows);
    FormatGridCells(id);
}

void CDialog::GridSetFixedColumnCount(int id, int columns)
{
    AssertGuiThread();
    if (!IsKind(id, ControlKind::Grid))
        return;
    m_gridFixed[id].second = std::max(0, columns);
    FormatGridCells(id);
}

void CDialog::GridSetItemText(int id, int row, int column, const std::string& text)
{
    AssertGuiThread();
    auto* grid = qobject_cast<QTableWidget*>(GetControl(id));
    if (!grid)
        return;
    const QSignalBlocker block(grid);
    // A cell outside the grid has no item and is skipped, so set the row and column counts before
    // the texts.
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(ToQ(text));
}

void CDialog::GridSetColumnWidth(int id, int column, int width)
{
    AssertGuiThread();
    if (auto* grid = qobject_cast<QTableWidget*>(GetControl(id)))
        grid->setColumnWidth(column, width);
}

void CDialog::GridSetItemFormat(int id, int row, int column, uint32_t format)
{
    AssertGuiThread();
    auto* grid = qobject_cast<QTableWidget*>(GetControl(id));
    QTableWidgetItem* item = grid ? grid->item(row, column) : nullptr;
    if (!item)
        return;
    // Centring wins when both horizontal bits are set, and likewise for the vertical pair. A
    // format of 5 (1 + 4) centres both ways; bits above the low four are ignored.
    const Qt::Alignment horizontal = (format & 1u) ? Qt::AlignHCenter : (format & 2u) ? Qt::AlignRight : Qt::AlignLeft;
    const Qt::Alignment vertical = (format & 4u) ? Qt::AlignVCenter : (format & 8u) ? Qt::AlignBottom : Qt::AlignTop;
    const QSignalBlocker block(grid);
    item->setTextAlignment(horizontal | vertical);
}

std::string CDialog::GridGetItemText(int id, int row, int column) const
{
    AssertGuiThread();
    auto* grid = qobject_cast<QTableWidget*>(GetControl(id));
    const QTableWidgetItem* item = grid ? grid->item(row, column) : nullptr;
    return item ? item->text().toStdString() : std::string();
}

// Must run after each change of size or of fixed counts, on an id known to be a grid. It changes
// only flags and background, so texts and alignments of existing cells survive.
void CDialog::FormatGridCells(int id)
{
    // Every cell has an item, so a user edit always changes an existing one.
    auto* grid = static_cast<QTableWidget*>(GetControl(id));
    // The lookup creates an entry of 0 and 0 for a grid without fixed counts, which makes all its
    // cells editable.
    const auto [fixedRows, fixedColumns] = m_gridFixed[id];
    const QBrush header = grid->palette().button();
    const QSignalBlocker block(grid);
    for (int r = 0; r < grid->rowCount(); ++r) {
        for (int c = 0; c < grid->columnCount(); ++c) {
            QTableWidgetItem* item = grid->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                // The grid takes ownership of the item.
                grid->setItem(r, c, item);
            }
            // With one fixed row and one fixed column, (0, 3) and (2, 0) are headers and (1, 1) is
            // editable.
            const bool fixed = r < fixedRows || c < fixedColumns;
            item->setFlags(fixed ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            // An empty brush restores the normal background of a cell that used to be fixed.
            item->setBackground(fixed ? header : QBrush());
        }
    }
}

void CDialog::DateSetTime(int id, int64_t time)
{
    AssertGuiThread();
    auto* picker = qobject_cast<QDateTimeEdit*>(GetControl(id));
    if (!picker)
        return;
    const QSignalBlocker block(picker);
    // The full date and time go into the picker, so a time of day it does not display is still
    // there for DateGetTime.
    picker->setDateTime(QDateTime::fromSecsSinceEpoch(time));
}

int64_t CDialog::DateGetTime(int id) const
{
    AssertGuiThread();
    auto* picker = qobject_cast<QDateTimeEdit*>(GetControl(id));
    // A result of 0 is also the valid time at the start of 1970 UTC, so it does not prove that the
    // picker is absent.
    return picker ? picker->dateTime().toSecsSinceEpoch() : 0;
}
