/*
 * Measures captions against the space their widgets give them and describes those that overflow.
 * CaptionsThatDoNotFit walks the descendants of root, takes text and usable width according to the
 * widget's class, and compares the widest line and the total line height with that room. TextRoom
 * asks the widget's own style for the width beside an indicator.
 */
#include "tests/support/qt_caption_fit.h"

#include <algorithm>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// The width a check box or radio button leaves for its text beside the indicator.
int TextRoom(QAbstractButton* button, QStyle::SubElement contents)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(contents, &option, button).width();
}

}  // namespace

std::vector<std::string> CaptionsThatDoNotFit(QWidget* root)
{
    std::vector<std::string> misfits;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // True if the widget would appear once root is shown, so root itself may still be hidden.
        if (!w->isVisibleTo(root))
            continue;
        QString text;
        int room = w->width();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            text = check->text();
            room = TextRoom(check, QStyle::SE_CheckBoxContents);
        } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            text = radio->text();
            room = TextRoom(radio, QStyle::SE_RadioButtonContents);
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            text = button->text();
            // Multiplied by two and halved again, one whole margin comes off: a width of 80 with a
            // margin of 6 leaves 74.
            room = w->width() - 2 * w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w) / 2;
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            text = group->title();
        } else {
            continue;
        }
        if (text.isEmpty())
            continue;
        const QStringList lines = text.split(QLatin1Char('\n'));
        int width = 0;
        for (const QString& line : lines)
            width = std::max(width, w->fontMetrics().horizontalAdvance(line));
        // One newline makes two lines, so "A\nB" in a font 15 pixels high needs 30 pixels.
        const int height = w->fontMetrics().height() * static_cast<int>(lines.size());
        if (width > room || height > w->height())
            misfits.push_back(w->objectName().toStdString() + " \"" + text.toStdString() + "\": " +
                              std::to_string(width) + " x " + std::to_string(height) + " in " + std::to_string(room) +
                              " x " + std::to_string(w->height()));
    }
    return misfits;
}
