#include "app/ui/startup_log.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QWidget>

#include "platform/dialog_template.h"
#include "res/main_window_template.h"

namespace {

Q_LOGGING_CATEGORY(lcStartup, "kpa.startup", QtWarningMsg)

// Logs the first time the main window is shown, whenever start-up gets there.
class CMainWindowShownLog : public QObject {
public:
    explicit CMainWindowShownLog(QObject* parent)
        : QObject(parent), m_name(QString::fromStdString(WindowName(kMainWindowTemplate.id)))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && widget->objectName() == m_name) {
                qCInfo(lcStartup, "main window shown: %s", qPrintable(widget->windowTitle()));
                QCoreApplication::instance()->removeEventFilter(this);
            }
        }
        return false;
    }

private:
    QString m_name;
};

}  // namespace

void InstallStartupLog()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !lcStartup().isInfoEnabled())
        return;
    app->installEventFilter(new CMainWindowShownLog(app));
}
