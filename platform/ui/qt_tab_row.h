#pragma once

#include <functional>
#include <vector>

#include <QWidget>

class QHBoxLayout;
class QString;
class QToolButton;

// A row of tabs that, unlike QTabBar, may show no selected tab: the Windows tab
// control allows that and the main window relies on it for its three rows.
class CTabRow : public QWidget {
public:
    explicit CTabRow(QWidget* parent);

    void AddTab(const QString& caption);
    // Any index out of range selects nothing.
    void SetCurrent(int index);
    int Current() const { return m_current; }
    int Count() const { return static_cast<int>(m_tabs.size()); }

    // The user's click: a changed selection first, then the click itself.
    std::function<void(int)> onChange;
    std::function<void(int)> onClick;

private:
    void UserClick(int index);

    QHBoxLayout* m_layout = nullptr;
    std::vector<QToolButton*> m_tabs;
    int m_current = -1;
};
