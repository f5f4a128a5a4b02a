#include "app/ui/about_dlg.h"

#include <QEventLoop>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include "res/main_window_template.h"

void LoadAppIcons()
{
    Q_INIT_RESOURCE(kpa_cp);
}

CAboutDlg::CAboutDlg() : CDialog(kAboutTemplate)
{
    LoadAppIcons();
    OnClicked(1, [this] { ShowWindow(false); });
}

bool CAboutDlg::OnInitDialog()
{
    SetWindowText("KR44-5390F-A Information");
    SetItemText(1491, "KR44-5390F-A, \nversion. 1.0");
    if (auto* icon = qobject_cast<QLabel*>(GetControl(1400)))
        icon->setPixmap(QPixmap(QStringLiteral(":/kpa_cp/icon173.png")));
    GetWindow()->setFixedSize(310, 180);
    return true;
}

bool CAboutDlg::CreateBox(QWidget* owner)
{
    if (!Create(owner, true))
        return false;
    GetWindow()->setWindowModality(Qt::ApplicationModal);
    return true;
}

void CAboutDlg::DoModal(QWidget* owner)
{
    if (!HasWindow() && !CreateBox(owner))
        return;
    QEventLoop loop;
    // OK and the close box both only hide the box; the loop ends with it.
    struct HideWatcher : QObject {
        QEventLoop* loop;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Hide)
                loop->quit();
            return false;
        }
    } watcher;
    watcher.loop = &loop;
    GetWindow()->installEventFilter(&watcher);
    ShowWindow(true);
    loop.exec();
    if (HasWindow())
        GetWindow()->removeEventFilter(&watcher);
    DestroyWindow();
}
