#include "platform/ui/qt_dialog.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

namespace {

QString ToQ(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string FromQ(const QString& s) { return s.toUtf8().toStdString(); }

// A row of tabs that, unlike QTabBar, may show no selected tab: the Windows tab
// control allows that and the main window relies on it for its three rows.
class TabRow : public QWidget {
public:
    explicit TabRow(QWidget* parent) : QWidget(parent)
    {
        m_layout = new QHBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(0);
        m_layout->addStretch(1);
    }

    void AddTab(const QString& caption)
    {
        auto* button = new QToolButton(this);
        const int index = static_cast<int>(m_tabs.size());
        button->setObjectName(QStringLiteral("tab%1").arg(index));
        button->setText(caption);
        button->setCheckable(true);
        button->setAutoRaise(false);
        m_layout->insertWidget(index, button);
        m_tabs.push_back(button);
        // A click on the selected tab leaves it selected, as on a tab control.
        QObject::connect(button, &QToolButton::clicked, this, [this, index] { UserClick(index); });
    }

    void SetCurrent(int index)
    {
        m_current = index >= 0 && index < Count() ? index : -1;
        for (int i = 0; i < Count(); ++i) {
            const QSignalBlocker block(m_tabs[i]);
            m_tabs[i]->setChecked(i == m_current);
        }
    }
    int Current() const { return m_current; }
    int Count() const { return static_cast<int>(m_tabs.size()); }

    std::function<void(int)> onChange;
    std::function<void(int)> onClick;

private:
    void UserClick(int index)
    {
        const bool changed = index != m_current;
        SetCurrent(index);
        if (changed && onChange)
            onChange(index);
        if (onClick)
            onClick(index);
    }

    QHBoxLayout* m_layout = nullptr;
    std::vector<QToolButton*> m_tabs;
    int m_current = -1;
};

}  // namespace

// Carries the window's and the controls' events back to the dialog object.
class CDialog::EventRelay : public QObject {
public:
    explicit EventRelay(CDialog* owner) : m_owner(owner) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            // A key travels up from the focus widget; look at it once, where it starts.
            // Without an active window (offscreen) a key sent to one of our controls
            // starts there.
            QWidget* focus = QApplication::focusWidget();
            int focusId = 0;
            bool atStart = false;
            if (focus) {
                focusId = m_owner->GetFocusId();
                atStart = watched == focus || (watched == m_owner->m_window && focusId == 0);
            } else {
                for (const auto& [id, control] : m_owner->m_controls) {
                    if (control == watched)
                        focusId = id;
                }
                atStart = focusId != 0 || watched == m_owner->m_window;
                if (watched == m_owner->m_window && m_owner->m_keyFromControl == event)
                    atStart = false;
                m_owner->m_keyFromControl = focusId != 0 ? event : nullptr;
            }
            return atStart && m_owner->PreTranslateKey(focusId, static_cast<QKeyEvent*>(event));
        }
        if (watched != m_owner->m_window)
            return false;
        if (m_owner->OnWindowEvent(event))
            return true;
        if (event->type() == QEvent::Close && m_owner->m_window->isWindow()) {
            // A tool window's close box only hides it; its owner destroys it.
            event->ignore();
            m_owner->m_window->hide();
            return true;
        }
        return false;
    }

private:
    CDialog* m_owner;
};

CDialog::CDialog(const DialogTemplate& tpl) : m_template(tpl) {}

CDialog::~CDialog()
{
    DestroyWindow();
}

bool CDialog::Create(QWidget* parent, bool topLevel)
{
    if (m_window)
        return false;
    m_window = new QWidget(parent, (topLevel || !parent) ? Qt::Window : Qt::Widget);
    m_window->setObjectName(QStringLiteral("dlg%1").arg(m_template.id));
    m_window->setWindowTitle(QString::fromUtf8(m_template.caption));
    m_window->resize(m_template.width, m_template.height);
    m_relay = new EventRelay(this);
    m_window->installEventFilter(m_relay);
    BuildControls();
    RerunInitDialog();   // counted as a handler: a page may give up its window there
    return m_window != nullptr;
}

void CDialog::RerunInitDialog()
{
    if (!m_window)
        return;
    ++m_dispatchDepth;
    OnInitDialog();
    --m_dispatchDepth;
}

void CDialog::DestroyWindow()
{
    if (!m_window)
        return;
    OnDestroyWindow();
    QWidget* window = m_window;
    EventRelay* relay = m_relay;
    m_window = nullptr;
    m_relay = nullptr;
    m_controls.clear();
    m_kinds.clear();
    m_styles.clear();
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

void CDialog::BuildControls()
{
    QButtonGroup* radioGroup = nullptr;
    ControlKind previous = ControlKind::Static;
    for (const ControlTemplate& c : m_template.controls) {
        QWidget* w = nullptr;
        const QString caption = QString::fromUtf8(c.caption);
        const bool vertical = (c.style & kStyleVertical) != 0;
        switch (c.kind) {
        case ControlKind::Static:
            w = new QLabel(caption, m_window);
            break;
        case ControlKind::Edit:
            if (c.style & kStyleMultiLine) {
                auto* e = new QPlainTextEdit(m_window);
                e->setReadOnly(c.style & kStyleReadOnly);
                e->setPlainText(caption);
                w = e;
            } else {
                auto* e = new QLineEdit(caption, m_window);
                e->setReadOnly(c.style & kStyleReadOnly);
                w = e;
            }
            break;
        case ControlKind::Button:
            w = new QPushButton(caption, m_window);
            static_cast<QPushButton*>(w)->setAutoDefault(false);
            break;
        case ControlKind::CheckBox:
            if (c.style & kStylePushLike) {
                auto* b = new QPushButton(caption, m_window);
                b->setCheckable(true);
                b->setAutoDefault(false);
                w = b;
            } else {
                w = new QCheckBox(caption, m_window);
            }
            break;
        case ControlKind::Radio: {
            auto* r = new QRadioButton(caption, m_window);
            if (!radioGroup || previous != ControlKind::Radio || (c.style & kStyleGroupStart)) {
                radioGroup = new QButtonGroup(r);
                radioGroup->setExclusive(true);
            }
            radioGroup->addButton(r);
            w = r;
            break;
        }
        case ControlKind::GroupBox:
            w = new QGroupBox(caption, m_window);
            // Drawn behind its controls and never in the way of their clicks.
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
            break;
        case ControlKind::ComboBox:
            w = new QComboBox(m_window);
            break;
        case ControlKind::ListBox:
            w = new QListWidget(m_window);
            break;
        case ControlKind::Slider:
            w = new QSlider(vertical ? Qt::Vertical : Qt::Horizontal, m_window);
            break;
        case ControlKind::Progress: {
            auto* p = new QProgressBar(m_window);
            p->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
            p->setRange(0, 100);
            p->setValue(0);
            p->setTextVisible(false);
            w = p;
            break;
        }
        case ControlKind::Tab:
            w = new TabRow(m_window);
            break;
        case ControlKind::Frame: {
            auto* f = new QFrame(m_window);
            f->setFrameShape(QFrame::NoFrame);
            w = f;
            break;
        }
        }
        previous = c.kind;
        w->setGeometry(c.rect.x, c.rect.y, c.rect.width, c.rect.height);
        if (c.style & kStyleHidden)
            w->hide();
        if (c.style & kStyleDisabled)
            w->setEnabled(false);
        w->installEventFilter(m_relay);
        if (c.kind == ControlKind::GroupBox)
            w->lower();
        if (c.id > 0) {
            w->setObjectName(QStringLiteral("id%1").arg(c.id));
            m_controls[c.id] = w;
            m_kinds[c.id] = c.kind;
            m_styles[c.id] = c.style;
            ConnectControl(c.id, w, c.kind);
        }
    }
}

template <class Fn>
void CDialog::Dispatch(Fn&& fn)
{
    ++m_dispatchDepth;
    fn();
    --m_dispatchDepth;
}

void CDialog::ConnectControl(int id, QWidget* control, ControlKind kind)
{
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QObject::connect(button, &QAbstractButton::clicked, m_window, [this, id] {
            auto it = m_clicked.find(id);
            if (it != m_clicked.end())
                Dispatch(it->second);
        });
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        QObject::connect(combo, &QComboBox::activated, m_window, [this, id](int index) {
            auto it = m_activated.find(id);
            if (it != m_activated.end())
                Dispatch([&] { it->second(index); });
        });
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        QObject::connect(list, &QListWidget::itemClicked, m_window, [this, id, list](QListWidgetItem* item) {
            auto it = m_activated.find(id);
            if (it != m_activated.end())
                Dispatch([&] { it->second(list->row(item)); });
        });
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        QObject::connect(edit, &QLineEdit::textEdited, m_window, [this, id](const QString& text) {
            auto it = m_edited.find(id);
            if (it != m_edited.end())
                Dispatch([&] { it->second(FromQ(text)); });
        });
    } else if (auto* slider = qobject_cast<QSlider*>(control)) {
        QObject::connect(slider, &QSlider::sliderReleased, m_window, [this, id] {
            auto it = m_released.find(id);
            if (it != m_released.end())
                Dispatch([&] { it->second(GetSliderPos(id)); });
        });
        QObject::connect(slider, &QSlider::sliderMoved, m_window, [this, id, slider](int value) {
            auto it = m_moved.find(id);
            if (it == m_moved.end())
                return;
            const int pos = IsVertical(id) ? slider->minimum() + slider->maximum() - value : value;
            Dispatch([&] { it->second(pos); });
        });
        QObject::connect(slider, &QSlider::actionTriggered, m_window, [this, id, slider](int action) {
            if (action == QAbstractSlider::SliderMove || action == QAbstractSlider::SliderNoAction)
                return;
            auto it = m_action.find(id);
            if (it == m_action.end())
                return;
            // The value is not yet applied when the action is reported; the position is.
            const int value = slider->sliderPosition();
            const int pos = IsVertical(id) ? slider->minimum() + slider->maximum() - value : value;
            Dispatch([&] { it->second(pos); });
        });
    } else if (kind == ControlKind::Tab) {
        auto* row = static_cast<TabRow*>(control);
        row->onChange = [this, id](int index) {
            auto it = m_tabChange.find(id);
            if (it != m_tabChange.end())
                Dispatch([&] { it->second(index); });
        };
        row->onClick = [this, id](int index) {
            auto it = m_tabClick.find(id);
            if (it != m_tabClick.end())
                Dispatch([&] { it->second(index); });
        };
    }
}

QWidget* CDialog::GetControl(int id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

bool CDialog::IsVertical(int id) const
{
    auto it = m_styles.find(id);
    return it != m_styles.end() && (it->second & kStyleVertical);
}

void CDialog::MoveWindow(int x, int y)
{
    if (m_window)
        m_window->move(x, y);
}

void CDialog::ResizeWindow(int width, int height)
{
    if (m_window)
        m_window->resize(width, height);
}

void CDialog::ShowWindow(bool show)
{
    if (m_window)
        m_window->setVisible(show);
}

bool CDialog::IsWindowVisible() const
{
    return m_window && m_window->isVisible();
}

WindowRect CDialog::GetWindowRect() const
{
    if (!m_window)
        return {};
    const QRect r = m_window->isWindow() ? m_window->frameGeometry() : m_window->geometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

void CDialog::SetWindowText(const std::string& text)
{
    if (m_window)
        m_window->setWindowTitle(ToQ(text));
}

void CDialog::SetItemText(int id, const std::string& text)
{
    QWidget* w = GetControl(id);
    if (!w)
        return;
    const QString q = ToQ(text);
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(q);
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(q);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        plain->setPlainText(QString(q).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(q);
    else if (auto* group = qobject_cast<QGroupBox*>(w))
        group->setTitle(q);
    else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const int index = combo->findText(q);
        if (index >= 0)
            combo->setCurrentIndex(index);
    }
}

std::string CDialog::GetItemText(int id) const
{
    QWidget* w = GetControl(id);
    if (!w)
        return {};
    if (auto* label = qobject_cast<QLabel*>(w))
        return FromQ(label->text());
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return FromQ(edit->text());
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return FromQ(plain->toPlainText().replace(QLatin1String("\n"), QLatin1String("\r\n")));
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return FromQ(button->text());
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return FromQ(group->title());
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return FromQ(combo->currentText());
    return {};
}

void CDialog::SetCheck(int id, bool checked)
{
    auto* b = qobject_cast<QAbstractButton*>(GetControl(id));
    if (!b || !b->isCheckable())
        return;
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
    auto* b = qobject_cast<QAbstractButton*>(GetControl(id));
    return b && b->isChecked();
}

void CDialog::ShowItem(int id, bool show)
{
    if (QWidget* w = GetControl(id))
        w->setVisible(show);
}

bool CDialog::IsItemShown(int id) const
{
    QWidget* w = GetControl(id);
    return w && !w->isHidden();
}

void CDialog::EnableItem(int id, bool enable)
{
    if (QWidget* w = GetControl(id))
        w->setEnabled(enable);
}

bool CDialog::IsItemEnabled(int id) const
{
    QWidget* w = GetControl(id);
    return w && w->isEnabled();
}

void CDialog::SetFocusItem(int id)
{
    if (QWidget* w = GetControl(id))
        w->setFocus(Qt::OtherFocusReason);
}

int CDialog::GetFocusId() const
{
    if (!m_window)
        return 0;
    for (QWidget* w = QApplication::focusWidget(); w && w != m_window; w = w->parentWidget()) {
        for (const auto& [id, control] : m_controls) {
            if (control == w)
                return id;
        }
    }
    return 0;
}

void CDialog::LimitText(int id, int maxChars)
{
    if (auto* edit = qobject_cast<QLineEdit*>(GetControl(id)))
        edit->setMaxLength(maxChars > 0 ? maxChars : 32767);
}

void CDialog::SetSliderRange(int id, int minimum, int maximum)
{
    auto* s = qobject_cast<QSlider*>(GetControl(id));
    if (!s)
        return;
    const int pos = GetSliderPos(id);
    const QSignalBlocker block(s);
    s->setRange(minimum, maximum);
    SetSliderPos(id, pos);
}

void CDialog::SetSliderPos(int id, int pos)
{
    auto* s = qobject_cast<QSlider*>(GetControl(id));
    if (!s)
        return;
    pos = std::clamp(pos, s->minimum(), s->maximum());
    const QSignalBlocker block(s);
    s->setValue(IsVertical(id) ? s->minimum() + s->maximum() - pos : pos);
}

int CDialog::GetSliderPos(int id) const
{
    auto* s = qobject_cast<QSlider*>(GetControl(id));
    if (!s)
        return 0;
    const int value = s->sliderPosition();
    return IsVertical(id) ? s->minimum() + s->maximum() - value : value;
}

void CDialog::ComboResetContent(int id)
{
    if (auto* c = qobject_cast<QComboBox*>(GetControl(id))) {
        const QSignalBlocker block(c);
        c->clear();
    } else if (auto* l = qobject_cast<QListWidget*>(GetControl(id))) {
        const QSignalBlocker block(l);
        l->clear();
    }
}

void CDialog::ComboAddString(int id, const std::string& text)
{
    if (auto* c = qobject_cast<QComboBox*>(GetControl(id))) {
        const QSignalBlocker block(c);
        c->addItem(ToQ(text));
        // A Windows drop list starts with no selection.
        if (c->count() == 1)
            c->setCurrentIndex(-1);
    } else if (auto* l = qobject_cast<QListWidget*>(GetControl(id))) {
        l->addItem(ToQ(text));
    }
}

void CDialog::ComboSetCurSel(int id, int index)
{
    if (auto* c = qobject_cast<QComboBox*>(GetControl(id))) {
        const QSignalBlocker block(c);
        c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
    } else if (auto* l = qobject_cast<QListWidget*>(GetControl(id))) {
        const QSignalBlocker block(l);
        l->setCurrentRow(index >= 0 && index < l->count() ? index : -1);
    }
}

int CDialog::ComboGetCurSel(int id) const
{
    if (auto* c = qobject_cast<QComboBox*>(GetControl(id)))
        return c->currentIndex();
    if (auto* l = qobject_cast<QListWidget*>(GetControl(id)))
        return l->currentRow();
    return -1;
}

int CDialog::ComboGetCount(int id) const
{
    if (auto* c = qobject_cast<QComboBox*>(GetControl(id)))
        return c->count();
    if (auto* l = qobject_cast<QListWidget*>(GetControl(id)))
        return l->count();
    return 0;
}

void CDialog::SetProgressRange(int id, int minimum, int maximum)
{
    if (auto* p = qobject_cast<QProgressBar*>(GetControl(id)))
        p->setRange(minimum, maximum);
}

void CDialog::SetProgressPos(int id, int pos)
{
    if (auto* p = qobject_cast<QProgressBar*>(GetControl(id)))
        p->setValue(std::clamp(pos, p->minimum(), p->maximum()));
}

int CDialog::GetProgressPos(int id) const
{
    auto* p = qobject_cast<QProgressBar*>(GetControl(id));
    return p ? p->value() : 0;
}

void CDialog::TabInsertItem(int id, const std::string& caption)
{
    auto it = m_kinds.find(id);
    if (it != m_kinds.end() && it->second == ControlKind::Tab)
        static_cast<TabRow*>(GetControl(id))->AddTab(ToQ(caption));
}

void CDialog::TabSetCurSel(int id, int index)
{
    auto it = m_kinds.find(id);
    if (it != m_kinds.end() && it->second == ControlKind::Tab)
        static_cast<TabRow*>(GetControl(id))->SetCurrent(index);
}

int CDialog::TabGetCurSel(int id) const
{
    auto it = m_kinds.find(id);
    if (it == m_kinds.end() || it->second != ControlKind::Tab)
        return -1;
    return static_cast<TabRow*>(GetControl(id))->Current();
}

int CDialog::TabGetCount(int id) const
{
    auto it = m_kinds.find(id);
    if (it == m_kinds.end() || it->second != ControlKind::Tab)
        return 0;
    return static_cast<TabRow*>(GetControl(id))->Count();
}

void CDialog::OnClicked(int id, std::function<void()> handler) { m_clicked[id] = std::move(handler); }
void CDialog::OnActivated(int id, std::function<void(int)> handler) { m_activated[id] = std::move(handler); }
void CDialog::OnTextEdited(int id, std::function<void(const std::string&)> handler) { m_edited[id] = std::move(handler); }
void CDialog::OnSliderReleased(int id, std::function<void(int)> handler) { m_released[id] = std::move(handler); }
void CDialog::OnSliderAction(int id, std::function<void(int)> handler) { m_action[id] = std::move(handler); }
void CDialog::OnSliderMoved(int id, std::function<void(int)> handler) { m_moved[id] = std::move(handler); }
void CDialog::OnTabSelChange(int id, std::function<void(int)> handler) { m_tabChange[id] = std::move(handler); }
void CDialog::OnTabClick(int id, std::function<void(int)> handler) { m_tabClick[id] = std::move(handler); }
