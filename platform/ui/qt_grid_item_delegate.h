#pragma once

#include <QStyledItemDelegate>

// How a grid's cells draw their text: as the style draws it while it fits the
// style's text margins; a longer text takes the whole cell and, wider still, is
// squeezed into it, so that a register word shows every digit whatever face the
// system has for the grid's font. Background, selection and focus are the style's.
class CGridItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
