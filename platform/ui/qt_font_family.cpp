/*
 * Checks the candidates from MapFontFamily in their order against the installed families, ignoring
 * case, and returns the candidate's spelling, not the system's.
 */
#include "platform/ui/qt_font_family.h"

#include <QFontDatabase>
#include <QStringList>

#include "platform/font_names.h"

QString InstalledFontFamily(const std::string& name)
{
    const QStringList installed = QFontDatabase::families();
    for (const std::string& family : MapFontFamily(name)) {
        const QString q = QString::fromStdString(family);
        if (installed.contains(q, Qt::CaseInsensitive))
            return q;
    }
    return QString::fromStdString(name);
}
