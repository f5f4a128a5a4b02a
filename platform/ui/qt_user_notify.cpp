#include "platform/ui/qt_user_notify.h"

#include "platform/ui/qt_message_box.h"
#include "platform/ui/qt_message_hub.h"

void CQtUserNotify::MessageBox(const std::string& text)
{
    RunOnGuiThread([this, &text] {
        GetMessageBox().Show(m_parent, text, kMessageBoxCaption, MessageBoxButtons::Ok);
    });
}
