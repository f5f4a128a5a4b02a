#pragma once

#include <QPoint>
#include <QWidget>

class CGraphDlg;

// The window of a CGraphDlg: paints its plot through a buffer, moves itself by
// the caption strip and hands mouse and key input to the graph object. The
// graph object owns it; the window may outlive its tie to the object only while
// one of its own handlers is still running.
class CGraphWindow : public QWidget {
public:
    CGraphWindow(CGraphDlg& dlg, QWidget* parent);
    ~CGraphWindow() override;

    // Cuts the tie to the graph object; the window then ignores input.
    void Detach();
    // A curve box was clicked by the user.
    void CurveBoxClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the key was swallowed.
    bool HandleKey(QKeyEvent* event);

    CGraphDlg* m_pDlg;
    bool m_bMoving = false;
    QPoint m_ptPressGlobal;
    QPoint m_ptStartPos;
};
