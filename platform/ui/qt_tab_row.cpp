/*
 * Builds a row of checkable buttons in which at most one is checked. Clicks go through UserClick,
 * which updates the selection and then calls the callbacks; SetCurrent alone calls neither.
 */
#include "platform/ui/qt_tab_row.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QString>
#include <QToolButton>

CTabRow::CTabRow(QWidget* parent) : QWidget(parent)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The trailing stretch takes the spare width and keeps the tabs at the left.
    m_layout->addStretch(1);
}

void CTabRow::AddTab(const QString& caption)
{
    auto* button = new QToolButton(this);
    // Taken before push_back, so it is the new tab's position in m_tabs and in the layout. With
    // two tabs present the third gets index 2 and pushes the stretch to 3.
    const int index = Count();
    button->setObjectName(QStringLiteral("tab%1").arg(index));
    button->setText(caption);
    button->setCheckable(true);
    button->setAutoRaise(false);
    m_layout->insertWidget(index, button);
    m_tabs.push_back(button);
    // A click on the selected tab leaves it selected, as on a tab control.
    QObject::connect(button, &QToolButton::clicked, this, [this, index] { UserClick(index); });
}

void CTabRow::SetCurrent(int index)
{
    m_current = index >= 0 && index < Count() ? index : -1;
    for (int i = 0; i < Count(); ++i) {
        const QSignalBlocker block(m_tabs[i]);
        m_tabs[i]->setChecked(i == m_current);
    }
}

void CTabRow::UserClick(int index)
{
    // Must be compared before SetCurrent overwrites m_current.
    const bool changed = index != m_current;
    SetCurrent(index);
    if (changed && onChange)
        onChange(index);
    if (onClick)
        onClick(index);
}
