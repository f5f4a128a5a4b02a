#pragma once

#include <string>

#include "platform/user_notify.h"

class QWidget;

// The message boxes of the core code as modal boxes on the GUI thread, whatever
// thread asks (the caller waits until the box is closed).
class CQtUserNotify : public IUserNotify {
public:
    explicit CQtUserNotify(QWidget* parent = nullptr) : m_parent(parent) {}
    void MessageBox(const std::string& text) override;
    void SetParent(QWidget* parent) { m_parent = parent; }

private:
    QWidget* m_parent;
};
