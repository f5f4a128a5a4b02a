#include "dsp/ui/graph_window.h"

#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "dsp/ui/graph_dlg.h"

namespace {

// Windows virtual-key code of an arrow key, or 0.
int ArrowVirtualKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    default:
        return 0;
    }
}

}  // namespace

CGraphWindow::CGraphWindow(CGraphDlg& dlg, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_pDlg(&dlg)
{
    // The whole client area is painted from the buffer; there is nothing to erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
}

CGraphWindow::~CGraphWindow()
{
    // Deleted by a Qt parent rather than by the graph object.
    if (m_pDlg)
        m_pDlg->OnWindowGone();
}

void CGraphWindow::Detach()
{
    m_pDlg = nullptr;
}

void CGraphWindow::CurveBoxClicked()
{
    if (m_pDlg)
        m_pDlg->OnCurveBoxClicked();
}

void CGraphWindow::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    QImage buffer(size() * ratio, QImage::Format_RGB32);
    buffer.setDevicePixelRatio(ratio);
    buffer.fill(Qt::white);
    if (m_pDlg) {
        QPainter bufferPainter(&buffer);
        m_pDlg->Paint(bufferPainter, width(), height());
    }
    QPainter painter(this);
    painter.drawImage(0, 0, buffer);
}

void CGraphWindow::mousePressEvent(QMouseEvent* event)
{
    if (!m_pDlg || event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    if (pos.y() >= 0 && pos.y() < CGraphDlg::kCaptionHeight) {
        // The caption strip moves the window, as a title bar would.
        m_bMoving = true;
        m_ptPressGlobal = event->globalPosition().toPoint();
        m_ptStartPos = this->pos();
        m_pDlg->OnCaptionMoved();
        return;
    }
    m_pDlg->OnLButtonDown(pos.x(), pos.y());
}

void CGraphWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pDlg)
        return;
    if (m_bMoving) {
        if (event->buttons() & Qt::LeftButton) {
            move(m_ptStartPos + event->globalPosition().toPoint() - m_ptPressGlobal);
            m_pDlg->OnCaptionMoved();
        }
        return;
    }
    // Windows' key state: the left button and no other button, no Shift, no Ctrl.
    const bool leftAlone = event->buttons() == Qt::LeftButton &&
                           !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    const QPoint pos = event->position().toPoint();
    m_pDlg->OnMouseMove(pos.x(), pos.y(), leftAlone);
}

void CGraphWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_bMoving) {
        m_bMoving = false;
        return;
    }
    if (m_pDlg)
        m_pDlg->OnLButtonUp();
}

bool CGraphWindow::HandleKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        break;
    }
    if (const int vk = ArrowVirtualKey(event->key()); vk != 0 && m_pDlg)
        m_pDlg->OnArrowKey(vk, event->count());
    return false;
}

void CGraphWindow::keyPressEvent(QKeyEvent* event)
{
    if (HandleKey(event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

bool CGraphWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Keys reach the graph before its controls, as in a dialog's message pre-translation.
    if (event->type() == QEvent::KeyPress)
        return HandleKey(static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

void CGraphWindow::closeEvent(QCloseEvent* event)
{
    // A tool window of its owner: only the owner ends it, with DestroyWindow.
    event->ignore();
}
