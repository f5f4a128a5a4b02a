#include "platform/ui/qt_dialog.h"

#include <algorithm>
#include <cstdlib>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QEventLoop>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSlider>
#include <QTableWidget>
#include <QTimer>
#include <QWheelEvent>

#include "platform/ui/gui_thread.h"
#include "platform/ui/qt_grid_item_delegate.h"
#include "platform/ui/qt_tab_row.h"

namespace {

// A track bar's keys and Qt's action for each on a horizontal and on a vertical
// slider. A vertical slider holds Qt's values upside down (our positions count
// from the top), so there a step toward the minimum position adds to Qt's value.
// Left and Up go one line toward the minimum, Right and Down toward the maximum,
// the page keys a page, Home and End to the ends. A key's release ends its scroll.
struct TrackBarKey {
    int key;
    QAbstractSlider::SliderAction horizontal;
    QAbstractSlider::SliderAction vertical;
};
constexpr TrackBarKey kTrackBarKeys[] = {
    {Qt::Key_Left, QAbstractSlider::SliderSingleStepSub, QAbstractSlider::SliderSingleStepAdd},
    {Qt::Key_Up, QAbstractSlider::SliderSingleStepSub, QAbstractSlider::SliderSingleStepAdd},
    {Qt::Key_Right, QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub},
    {Qt::Key_Down, QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub},
    {Qt::Key_PageUp, QAbstractSlider::SliderPageStepSub, QAbstractSlider::SliderPageStepAdd},
    {Qt::Key_PageDown, QAbstractSlider::SliderPageStepAdd, QAbstractSlider::SliderPageStepSub},
    {Qt::Key_Home, QAbstractSlider::SliderToMinimum, QAbstractSlider::SliderToMaximum},
    {Qt::Key_End, QAbstractSlider::SliderToMaximum, QAbstractSlider::SliderToMinimum},
};

const TrackBarKey* FindTrackBarKey(int key)
{
    for (const TrackBarKey& k : kTrackBarKeys) {
        if (k.key == key)
            return &k;
    }
    return nullptr;
}

bool IsSliderKey(int key)
{
    return FindTrackBarKey(key) != nullptr;
}

// One notch of a wheel in Qt's units of its turn.
constexpr int kWheelNotch = 120;

}  // namespace

// Carries the window's and the controls' events back to the dialog object.
class CDialog::EventRelay : public QObject {
public:
    explicit EventRelay(CDialog* owner) : m_owner(owner) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            return KeyPress(watched, static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::KeyRelease)
            m_owner->m_keyFromControl = nullptr;
        if (watched != m_owner->m_window) {
            const QEvent::Type type = event->type();
            if (type != QEvent::FocusIn && type != QEvent::FocusOut && type != QEvent::KeyRelease &&
                type != QEvent::MouseButtonRelease && type != QEvent::Wheel)
                return false;
            const int id = m_owner->ControlId(watched);
            return id != 0 && m_owner->ControlEvent(id, watched, event);
        }
        ++m_owner->m_dispatchDepth;
        const bool handled = m_owner->OnWindowEvent(event);
        --m_owner->m_dispatchDepth;
        // The handler may have ended the window.
        if (handled || !m_owner->m_window)
            return true;
        if (event->type() == QEvent::Resize) {
            const QSize size = static_cast<QResizeEvent*>(event)->size();
            m_owner->Dispatch([&] { m_owner->OnSize(size.width(), size.height()); });
            return false;
        }
        if (event->type() == QEvent::Close && m_owner->m_window->isWindow()) {
            // A tool window's close box only hides it; its owner destroys it.
            event->ignore();
            if (m_owner->m_modalLoop)
                m_owner->EndDialog(IDCANCEL);
            else
                m_owner->m_window->hide();
            return true;
        }
        return false;
    }

private:
    bool KeyPress(QObject* watched, QKeyEvent* event)
    {
        // A key that one of our controls leaves travels on up to the window; look at
        // it once, where it starts. Events may share an address: the time stamp and
        // the key's release tell them apart.
        int focusId = m_owner->ControlId(watched);
        if (focusId != 0) {
            m_owner->m_keyFromControl = event;
            m_owner->m_keyStamp = event->timestamp();
        } else if (watched == m_owner->m_window) {
            if (m_owner->m_keyFromControl == event && m_owner->m_keyStamp == event->timestamp()) {
                m_owner->m_keyFromControl = nullptr;
                return false;
            }
            focusId = m_owner->GetFocusId();
        } else {
            return false;
        }
        ++m_owner->m_dispatchDepth;
        const bool swallowed = m_owner->PreTranslateKey(focusId, event);
        --m_owner->m_dispatchDepth;
        if (swallowed)
            return true;
        // A slider's own keys move it as a track bar's do, not as Qt's.
        return watched != m_owner->m_window && m_owner->IsKind(focusId, ControlKind::Slider) &&
               m_owner->SliderKey(focusId, event->key());
    }

    CDialog* m_owner;
};

CDialog::CDialog(const DialogTemplate& tpl) : m_template(tpl) {}

// Closes a window that is still open, so the object has to die on the GUI thread. The derived part
// is already gone, so virtual calls made from here reach CDialog's own versions.
CDialog::~CDialog()
{
    DestroyWindow();
}

bool CDialog::Create(QWidget* parent, bool topLevel)
{
    AssertGuiThread();
    if (m_window)
        return false;
    Qt::WindowFlags flags = Qt::Widget;
    if (topLevel || !parent) {
        flags = (m_template.style & kDialogToolWindow) ? Qt::Tool : Qt::Window;
        if (m_template.style & kDialogNoCaption)
            flags |= Qt::FramelessWindowHint;
    }
    m_window = new QWidget(parent, flags);
    m_window->setObjectName(QString::fromStdString(WindowName(m_template.id)));
    m_window->setWindowTitle(QString::fromUtf8(m_template.caption));
    m_window->resize(m_template.width, m_template.height);
    m_relay = new EventRelay(this);
    m_window->installEventFilter(m_relay);
    // A Qt parent that goes first takes the window with it.
    QObject::connect(m_window, &QObject::destroyed, m_relay, [this] {
        EventRelay* relay = m_relay;
        ForgetWindow();
        relay->deleteLater();
    });
    BuildControls();
    RerunInitDialog();   // counted as a handler: a page may give up its window there
    return m_window != nullptr;
}

bool CDialog::HasWindow() const
{
    AssertGuiThread();
    return m_window != nullptr;
}

QWidget* CDialog::GetWindow() const
{
    AssertGuiThread();
    return m_window;
}

const DialogTemplate& CDialog::Template() const
{
    AssertGuiThread();
    return m_template;
}

void CDialog::RerunInitDialog()
{
    AssertGuiThread();
    if (!m_window)
        return;
    Dispatch([this] { OnInitDialog(); });
}

// Ends the window and forgets all state tied to it; a second call finds no window and returns. It
// may be called from one of the window's own handlers.
void CDialog::DestroyWindow()
{
    AssertGuiThread();
    if (!m_window)
        return;
    // Called while the window and its controls still exist, so that their contents can still be
    // read.
    OnDestroyWindow();
    QWidget* window = m_window;
    EventRelay* relay = m_relay;
    // The destroyed handler serves a window deleted from outside. Left connected, it would run
    // during the delete below, when m_relay is already null.
    QObject::disconnect(window, &QObject::destroyed, relay, nullptr);
    // Stopped while m_timers still lists them; ForgetWindow drops only the pointers, and the
    // QTimer objects are deleted with the window, their parent.
    for (auto& [id, timer] : m_timers)
        timer->stop();
    // Comes before hide(), because hiding can move the focus: the relay then finds no id for the
    // control and fires no handler on a dialog that is closing.
    ForgetWindow();
    window->hide();
    window->removeEventFilter(relay);
    for (QWidget* child : window->findChildren<QWidget*>())
        child->removeEventFilter(relay);
    if (m_dispatchDepth > 0) {
        // One of the window's own signals is still on the stack.
        window->setParent(nullptr);
        window->deleteLater();
        relay->deleteLater();
    } else {
        delete window;
        delete relay;
    }
}

void CDialog::ForgetWindow()
{
    m_window = nullptr;
    m_relay = nullptr;
    m_timers.clear();
    m_controls.clear();
    m_kinds.clear();
    m_styles.clear();
    m_gridFixed.clear();
    m_textColors.clear();
    m_bkColors.clear();
    m_textLimits.clear();
    m_wheelRest.clear();
    m_focusId = 0;
    if (m_modalLoop)
        m_modalLoop->quit();
}

int CDialog::DoModal(QWidget* parent)
{
    AssertGuiThread();
    if (m_modalLoop)
        return -1;
    m_modalResult = IDCANCEL;
    m_modalEnded = false;
    const bool created = !m_window;
    if (created && !Create(parent, true))
        return -1;
    if (!m_window)
        return -1;
    if (!m_modalEnded) {
        QEventLoop loop;
        m_modalLoop = &loop;
        if (!m_window->isVisible()) {
            // Qt would leave the placing to the window manager, or put the dialog
            // at the screen's corner without one.
            QWidget* owner = parent ? parent->window() : m_window->parentWidget();
            if (owner && owner->window() != m_window) {
                // Client area on client area: neither frame need be known yet (the
                // owner may only just have been shown).
                QRect centred(QPoint(), m_window->size());
                centred.moveCenter(owner->window()->geometry().center());
                m_window->setGeometry(centred);
            }
            m_window->setWindowModality(Qt::ApplicationModal);
            m_window->show();
        }
        loop.exec(QEventLoop::DialogExec);
        m_modalLoop = nullptr;
    }
    if (m_window) {
        m_window->hide();
        m_window->setWindowModality(Qt::NonModal);
        if (created)
            DestroyWindow();
    }
    return m_modalResult;
}

// Records the result and hides the window but does not destroy it. DoModal cleans up after its
// loop returns, so the calling handler can go on using the controls.
void CDialog::EndDialog(int result)
{
    AssertGuiThread();
    m_modalResult = result;
    m_modalEnded = true;
    if (m_window)
        m_window->hide();
    if (m_modalLoop)
        m_modalLoop->quit();
}

void CDialog::BuildControls()
{
    // Neighbouring radio buttons share one exclusive group; another kind of control between them
    // or kStyleGroupStart begins a new one. Radio, Radio, Static, Radio gives a group of two and a
    // group of one. Without groups Qt would treat all radio buttons of the window as one set,
    // because they have the same parent.
    QButtonGroup* radioGroup = nullptr;
    ControlKind previous = ControlKind::Static;
    for (const ControlTemplate& c : m_template.controls) {
        QWidget* w = MakeControl(c);
        if (c.kind == ControlKind::Radio) {
            if (!radioGroup || previous != ControlKind::Radio || (c.style & kStyleGroupStart)) {
                radioGroup = new QButtonGroup(w);
                radioGroup->setExclusive(true);
            }
            radioGroup->addButton(static_cast<QRadioButton*>(w));
        }
        previous = c.kind;
        w->setGeometry(c.rect.x, c.rect.y, c.rect.width, c.rect.height);
        // An explicit hide() makes the control stay hidden when the window is shown later.
        if (c.style & kStyleHidden)
            w->hide();
        if (c.style & kStyleDisabled)
            w->setEnabled(false);
        w->installEventFilter(m_relay);
        if (c.kind == ControlKind::GroupBox)
            w->lower();
        // A control without a positive id is placed and drawn, but cannot be looked up and reports
        // nothing.
        if (c.id > 0) {
            w->setObjectName(QString::fromStdString(ControlName(c.id)));
            m_controls[c.id] = w;
            m_kinds[c.id] = c.kind;
            m_styles[c.id] = c.style;
            ConnectControl(c.id, w, c.kind);
        }
    }
}

QWidget* CDialog::MakeControl(const ControlTemplate& c)
{
    const QString caption = QString::fromUtf8(c.caption);
    const bool vertical = (c.style & kStyleVertical) != 0;
    switch (c.kind) {
    case ControlKind::Static:
        return new QLabel(caption, m_window);
    case ControlKind::Edit:
        if (c.style & kStyleMultiLine) {
            auto* e = new QPlainTextEdit(m_window);
            e->setReadOnly(c.style & kStyleReadOnly);
            if (c.style & kStyleAutoHScroll)
                e->setLineWrapMode(QPlainTextEdit::NoWrap);
            e->setPlainText(caption);
            return e;
        } else {
            auto* e = new QLineEdit(caption, m_window);
            e->setReadOnly(c.style & kStyleReadOnly);
            return e;
        }
    case ControlKind::Button: {
        auto* b = new QPushButton(caption, m_window);
        b->setAutoDefault(false);
        return b;
    }
    case ControlKind::CheckBox:
        if (c.style & kStylePushLike) {
            auto* b = new QPushButton(caption, m_window);
            b->setCheckable(true);
            b->setAutoDefault(false);
            return b;
        }
        return new QCheckBox(caption, m_window);
    case ControlKind::Radio:
        return new QRadioButton(caption, m_window);
    case ControlKind::GroupBox: {
        auto* g = new QGroupBox(caption, m_window);
        // Drawn behind its controls and never in the way of their clicks.
        g->setAttribute(Qt::WA_TransparentForMouseEvents);
        return g;
    }
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(m_window);
        if (c.style & kStyleEditable) {
            combo->setEditable(true);
            // The edit part of a Windows combo box never adds to its list.
            combo->setInsertPolicy(QComboBox::NoInsert);
        }
        return combo;
    }
    case ControlKind::ListBox:
        return new QListWidget(m_window);
    case ControlKind::Slider: {
        auto* slider = new QSlider(vertical ? Qt::Vertical : Qt::Horizontal, m_window);
        slider->setPageStep(TrackBarPage(slider->minimum(), slider->maximum()));
        return slider;
    }
    case ControlKind::Progress: {
        auto* p = new QProgressBar(m_window);
        p->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
        p->setRange(0, 100);
        p->setValue(0);
        p->setTextVisible(false);
        return p;
    }
    case ControlKind::Tab:
        return new CTabRow(m_window);
    case ControlKind::Grid: {
        // Fixed rows and columns are cells of their own, so Qt's headers stay hidden.
        auto* grid = new QTableWidget(m_window);
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        // A cell's text is never shortened with "...": it is squeezed into its cell.
        grid->setTextElideMode(Qt::ElideNone);
        grid->setItemDelegate(new CGridItemDelegate(grid));
        FitGridRowsToFont(grid);
        return grid;
    }
    case ControlKind::DatePicker: {
        auto* picker = new QDateTimeEdit(m_window);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        picker->setCalendarPopup(true);
        // The Windows control's range, starting at the current time as it does.
        picker->setDateTimeRange(QDateTime(QDate(1601, 1, 1), QTime(0, 0)),
                                 QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
        picker->setDateTime(QDateTime::currentDateTime());
        return picker;
    }
    case ControlKind::Frame:
        break;
    }
    auto* f = new QFrame(m_window);
    f->setFrameShape(QFrame::NoFrame);
    return f;
}

// Counts running handlers; above 0, DestroyWindow defers deletion, so the widget whose signal is
// being delivered outlives the handler. The dialog object itself must survive the call too, since
// the count is written afterwards.
template <class Fn>
void CDialog::Dispatch(Fn&& fn)
{
    ++m_dispatchDepth;
    fn();
    --m_dispatchDepth;
}

// Runs the handler registered for id, or does nothing if there is none. The stored handler is
// called in place, so it must not replace its own registration while it runs.
template <class Map, class... Args>
void CDialog::Fire(const Map& hooks, int id, Args&&... args)
{
    auto it = hooks.find(id);
    if (it != hooks.end())
        Dispatch([&] { it->second(std::forward<Args>(args)...); });
}

void CDialog::ConnectControl(int id, QWidget* control, ControlKind kind)
{
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QObject::connect(button, &QAbstractButton::clicked, m_window, [this, id] { Fire(m_clicked, id); });
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // activated comes from the list, the arrow keys and the wheel: the user only.
        QObject::connect(combo, &QComboBox::activated, m_window, [this, id](int index) {
            Fire(m_activated, id, index);
            Fire(m_selChange, id, index);
        });
        if (QLineEdit* edit = combo->lineEdit()) {
            QObject::connect(edit, &QLineEdit::textEdited, m_window,
                             [this, id](const QString& text) { Fire(m_edited, id, text.toStdString()); });
            QObject::connect(edit, &QLineEdit::textChanged, m_window, [this, id] { FitTypingLimit(id); });
        }
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        QObject::connect(list, &QListWidget::itemClicked, m_window,
                         [this, id, list](QListWidgetItem* item) { Fire(m_activated, id, list->row(item)); });
        // The selection, not the current row: focus alone makes a row current.
        // Filling from code runs under a signal blocker, so a change here is the user's.
        QObject::connect(list, &QListWidget::itemSelectionChanged, m_window, [this, id] {
            const int row = ComboGetCurSel(id);
            if (row >= 0)
                Fire(m_selChange, id, row);
        });
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        QObject::connect(edit, &QLineEdit::textEdited, m_window,
                         [this, id](const QString& text) { Fire(m_edited, id, text.toStdString()); });
        // A text the program made longer than the limit lets the user type again
        // once it is back at the limit.
        QObject::connect(edit, &QLineEdit::textChanged, m_window, [this, id] { FitTypingLimit(id); });
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        QObject::connect(plain, &QPlainTextEdit::textChanged, m_window,
                         [this, id] { Fire(m_edited, id, GetItemText(id)); });
    } else if (auto* picker = qobject_cast<QDateTimeEdit*>(control)) {
        // Set from code under a signal blocker: a change here is the user's.
        QObject::connect(picker, &QDateTimeEdit::dateTimeChanged, m_window,
                         [this, id] { Fire(m_dateChange, id, DateGetTime(id)); });
    } else if (kind == ControlKind::Slider) {
        ConnectSlider(id, control);
    } else if (kind == ControlKind::Grid) {
        ConnectGrid(id, control);
    } else if (kind == ControlKind::Tab) {
        auto* row = static_cast<CTabRow*>(control);
        row->onChange = [this, id](int index) { Fire(m_tabChange, id, index); };
        row->onClick = [this, id](int index) { Fire(m_tabClick, id, index); };
    }
}

void CDialog::ConnectSlider(int id, QWidget* control)
{
    auto* slider = static_cast<QSlider*>(control);
    QObject::connect(slider, &QSlider::sliderPressed, m_window, [this, id] { Fire(m_pressed, id, GetSliderPos(id)); });
    QObject::connect(slider, &QSlider::sliderReleased, m_window,
                     [this, id] { Fire(m_released, id, GetSliderPos(id)); });
    // Vertical positions are mirrored, because Qt puts the minimum at the bottom and a Windows
    // track bar has it at the top. In the range 0 to 100 a Qt value of 30 is reported as 70.
    QObject::connect(slider, &QSlider::sliderMoved, m_window, [this, id, slider](int value) {
        Fire(m_moved, id, IsVertical(id) ? slider->minimum() + slider->maximum() - value : value);
    });
    QObject::connect(slider, &QSlider::actionTriggered, m_window, [this, id, slider](int action) {
        // Dragging is reported by sliderMoved above; what remains here are line steps, page steps
        // and jumps to either end.
        if (action == QAbstractSlider::SliderMove || action == QAbstractSlider::SliderNoAction)
            return;
        // The value is not yet applied when the action is reported; the position is.
        const int value = slider->sliderPosition();
        Fire(m_action, id, IsVertical(id) ? slider->minimum() + slider->maximum() - value : value);
    });
}

void CDialog::ConnectGrid(int id, QWidget* control)
{
    auto* grid = static_cast<QTableWidget*>(control);
    // Cells are written from code under a signal blocker: a change here is an edit.
    QObject::connect(grid, &QTableWidget::itemChanged, m_window, [this, id](QTableWidgetItem* item) {
        Fire(m_gridEndEdit, id, item->row(), item->column(), item->text().toStdString());
    });
    // As with a list box, focus alone makes a cell current but selects none.
    QObject::connect(grid, &QTableWidget::itemSelectionChanged, m_window, [this, id, grid] {
        const QList<QTableWidgetItem*> selected = grid->selectedItems();
        // selectedItems lists only cells that hold an item, so selecting a cell without one, or
        // clearing the selection, fires nothing.
        if (selected.size() == 1)
            Fire(m_gridSelChange, id, selected.front()->row(), selected.front()->column());
    });
}

bool CDialog::ControlEvent(int id, QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        // A disabled slider leaves the wheel to Qt, which moves nothing.
        if (!IsKind(id, ControlKind::Slider) || !static_cast<QWidget*>(watched)->isEnabled())
            return false;
        SliderWheel(id, static_cast<QWheelEvent*>(event)->angleDelta().y());
        return true;
    }
    if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsKind(id, ControlKind::Slider) && !key->isAutoRepeat() && IsSliderKey(key->key()))
            Fire(m_keyUp, id, GetSliderPos(id));
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // The button up after paging by clicks on the groove ends a scroll as the
        // thumb's release does (TB_ENDTRACK); the thumb reports its own.
        auto* slider = qobject_cast<QSlider*>(static_cast<QWidget*>(watched));
        if (slider && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !slider->isSliderDown())
            Fire(m_released, id, GetSliderPos(id));
        return false;
    }
    // A drop-down of the control opening or closing moves no focus on Windows.
    auto* focus = static_cast<QFocusEvent*>(event);
    if (focus->reason() == Qt::PopupFocusReason || QApplication::activePopupWidget())
        return false;
    if (event->type() == QEvent::FocusIn) {
        if (m_focusId != id) {
            m_focusId = id;
            Fire(m_setFocus, id);
        }
        return false;
    }
    // Focus that moves into the control's own parts (a grid's cell editor) stays with it.
    QWidget* next = QApplication::focusWidget();
    if (next && static_cast<QWidget*>(watched)->isAncestorOf(next))
        return false;
    if (m_focusId == id) {
        m_focusId = 0;
        Fire(m_killFocus, id);
    }
    return false;
}

bool CDialog::SliderKey(int id, int key)
{
    const TrackBarKey* step = FindTrackBarKey(key);
    if (!step)
        return false;
    // The action reaches OnSliderAction through actionTriggered, as a click does.
    if (auto* slider = qobject_cast<QSlider*>(GetControl(id)))
        slider->triggerAction(IsVertical(id) ? step->vertical : step->horizontal);
    return true;
}

void CDialog::SliderWheel(int id, int delta)
{
    if (m_wheelIgnored.count(id))
        return;
    // A wheel that reports parts of a notch moves the slider once a whole one is in.
    const int total = m_wheelRest[id] + delta;
    m_wheelRest[id] = total % kWheelNotch;
    const int notches = total / kWheelNotch;
    for (int n = 0; n < std::abs(notches); ++n) {
        if (!SliderKey(id, notches > 0 ? Qt::Key_Up : Qt::Key_Down) || !m_window)
            return;
        // A notch forward goes as Up, one back as Down, and each is a whole
        // scroll: it ends where it moved to.
        Fire(m_released, id, GetSliderPos(id));
        if (!m_window)
            return;
    }
}

// Finds the id by comparing pointers over all registered controls. 0 can mean "not found" because
// BuildControls registers only positive ids.
int CDialog::ControlId(const QObject* object) const
{
    for (const auto& [id, control] : m_controls) {
        if (control == object)
            return id;
    }
    return 0;
}

// The pointer stays owned by the window. The result is null for an unknown id and after the window
// is gone, as ForgetWindow empties the map.
QWidget* CDialog::GetControl(int id) const
{
    AssertGuiThread();
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

// An unknown id counts as horizontal.
bool CDialog::IsVertical(int id) const
{
    auto it = m_styles.find(id);
    return it != m_styles.end() && (it->second & kStyleVertical);
}

bool CDialog::IsKind(int id, ControlKind kind) const
{
    auto it = m_kinds.find(id);
    return it != m_kinds.end() && it->second == kind;
}

// The position is relative to the parent widget for an embedded page and in screen coordinates for
// a top-level window.
void CDialog::MoveWindow(int x, int y)
{
    AssertGuiThread();
    if (m_window)
        m_window->move(x, y);
}

void CDialog::MoveWindowOnScreen(int x, int y)
{
    AssertGuiThread();
    if (!m_window)
        return;
    const QSize size = m_window->frameGeometry().size();
    QScreen* screen = QGuiApplication::screenAt(QRect(QPoint(x, y), size).center());
    if (!screen)
        screen = m_window->screen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // A window larger than the area keeps its left and top edges on it.
        x = std::max(area.left(), std::min(x, area.right() + 1 - size.width()));
        y = std::max(area.top(), std::min(y, area.bottom() + 1 - size.height()));
    }
    m_window->move(x, y);
}

void CDialog::ResizeWindow(int width, int height)
{
    AssertGuiThread();
    if (m_window)
        m_window->resize(width, height);
}

void CDialog::ShowWindow(bool show)
{
    AssertGuiThread();
    if (m_window)
        m_window->setVisible(show);
}

// Qt also answers false while a parent widget is hidden, even if this window was told to show.
bool CDialog::IsWindowVisible() const
{
    AssertGuiThread();
    return m_window && m_window->isVisible();
}

// A top-level window gives screen coordinates including its title bar and borders, an embedded one
// its place within the parent. Without a window all fields are those of an empty WindowRect.
WindowRect CDialog::GetWindowRect() const
{
    AssertGuiThread();
    if (!m_window)
        return {};
    const QRect r = m_window->isWindow() ? m_window->frameGeometry() : m_window->geometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

WindowRect CDialog::GetClientRect() const
{
    AssertGuiThread();
    return m_window ? WindowRect{0, 0, m_window->width(), m_window->height()} : WindowRect{};
}

void CDialog::SetWindowText(const std::string& text)
{
    AssertGuiThread();
    if (m_window)
        m_window->setWindowTitle(QString::fromStdString(text));
}

void CDialog::EnableWindow(bool enable)
{
    AssertGuiThread();
    if (m_window)
        m_window->setEnabled(enable);
}

// Also false while a parent widget is disabled.
bool CDialog::IsWindowEnabled() const
{
    AssertGuiThread();
    return m_window && m_window->isEnabled();
}

// Only schedules a paint; several calls before the event loop runs are merged into one.
void CDialog::Invalidate()
{
    AssertGuiThread();
    if (m_window)
        m_window->update();
}

// Paints before returning, for callers that cannot wait for the event loop.
void CDialog::RedrawWindow()
{
    AssertGuiThread();
    if (m_window)
        m_window->repaint();
}

// Starts a repeating timer, or restarts the one with this id at the new period, so an id has at
// most one timer. A negative period becomes 0, which fires as often as the event loop allows.
// Needs a window, because the timer belongs to it.
void CDialog::SetTimer(int id, int periodMs)
{
    AssertGuiThread();
    if (!m_window)
        return;
    // A new id creates a null entry, which is filled through the reference.
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(m_window);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, m_window, [this, id] { Dispatch([&] { OnTimer(id); }); });
    }
    timer->start(std::max(0, periodMs));
}

void CDialog::KillTimer(int id)
{
    AssertGuiThread();
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    it->second->stop();
    // OnTimer may kill the very timer whose timeout is being delivered, so the object is deleted
    // only later.
    it->second->deleteLater();
    m_timers.erase(it);
}

// This and the setters below only fill a map that Fire reads when the event comes, so handlers can
// be registered before Create. A second registration for the same id and event replaces the first.
void CDialog::OnClicked(int id, Hook handler)
{
    AssertGuiThread();
    m_clicked[id] = std::move(handler);
}

// Runs when a combo box entry is chosen or a list item is clicked, and gets the row.
void CDialog::OnActivated(int id, IntHook handler)
{
    AssertGuiThread();
    m_activated[id] = std::move(handler);
}

// Serves single-line and multi-line edits as well as the edit part of a combo box; the handler
// gets the whole text.
void CDialog::OnEditChange(int id, TextHook handler)
{
    AssertGuiThread();
    m_edited[id] = std::move(handler);
}

// Shares m_edited with OnEditChange, so for one id the later call of either replaces the earlier.
void CDialog::OnTextEdited(int id, TextHook handler)
{
    OnEditChange(id, std::move(handler));
}

void CDialog::OnSelChange(int id, IntHook handler)
{
    AssertGuiThread();
    m_selChange[id] = std::move(handler);
}

void CDialog::OnSetFocus(int id, Hook handler)
{
    AssertGuiThread();
    m_setFocus[id] = std::move(handler);
}

// Runs after m_focusId is reset, and not when focus merely moves into the control's own parts or a
// popup opens.
void CDialog::OnKillFocus(int id, Hook handler)
{
    AssertGuiThread();
    m_killFocus[id] = std::move(handler);
}

// Covers both the release of the thumb and the left button going up after clicks on the groove.
void CDialog::OnSliderReleased(int id, IntHook handler)
{
    AssertGuiThread();
    m_released[id] = std::move(handler);
}

void CDialog::OnSliderPressed(int id, IntHook handler)
{
    AssertGuiThread();
    m_pressed[id] = std::move(handler);
}

// Runs once per real release of an arrow, Page, Home or End key, with the slider's position.
void CDialog::OnSliderKeyUp(int id, IntHook handler)
{
    AssertGuiThread();
    m_keyUp[id] = std::move(handler);
}

// The handler gets the position the step leads to, at a moment when the slider's own value is
// still the old one.
void CDialog::OnSliderAction(int id, IntHook handler)
{
    AssertGuiThread();
    m_action[id] = std::move(handler);
}

// Runs for each move during a drag, before the release is reported.
void CDialog::OnSliderMoved(int id, IntHook handler)
{
    AssertGuiThread();
    m_moved[id] = std::move(handler);
}

void CDialog::IgnoreSliderWheel(int id)
{
    AssertGuiThread();
    m_wheelIgnored.insert(id);
}

void CDialog::OnTabSelChange(int id, IntHook handler)
{
    AssertGuiThread();
    m_tabChange[id] = std::move(handler);
}

void CDialog::OnTabClick(int id, IntHook handler)
{
    AssertGuiThread();
    m_tabClick[id] = std::move(handler);
}

// Gets row, column and new text. Any change of an item triggers it, so code that fills cells has
// to block the grid's signals.
void CDialog::OnGridEndEdit(int id, CellTextHook handler)
{
    AssertGuiThread();
    m_gridEndEdit[id] = std::move(handler);
}

void CDialog::OnGridSelChange(int id, CellHook handler)
{
    AssertGuiThread();
    m_gridSelChange[id] = std::move(handler);
}

// Any change of the picker's value triggers it, so code that sets a date has to block the signals.
void CDialog::OnDateChange(int id, TimeHook handler)
{
    AssertGuiThread();
    m_dateChange[id] = std::move(handler);
}
