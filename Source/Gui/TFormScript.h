#pragma once

#include <functional>

#include <QDialog>

class QLabel;
class QPainter;
class QScrollBar;
class QStatusBar;
class QWidget;
class ScriptPainter;

// The script viewer: the loaded script with line numbers, each token in the colour of its class,
// as the script painter holds it. Scrolled by line vertically and by pixel horizontally. Escape
// closes it. The main window sets what closing does to its View Script button.
class TFormScript : public QDialog {
    Q_OBJECT
public:
    // The painter is not owned; the form paints it and follows its loads until the form goes.
    explicit TFormScript(ScriptPainter& painter, QWidget* owner = nullptr);
    ~TFormScript() override;

    // Called when the window closes (the main window releases its View Script button).
    void setOnClose(std::function<void()> onClose) { m_onClose = std::move(onClose); }
    // Panel 0 of the status bar (the script's file name after a successful load).
    void setStatusText(const QString& text);
    QString statusText() const;

    // Recomputes the vertical scroll range from the painter's line count.
    void FormResize();
    // After a load: scroll range, repaint, back to the top.
    void scriptLoaded();
    // Paints the visible lines onto the paint box.
    void PaintBoxPaint(QPainter& painter);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* PaintBox = nullptr;
    QScrollBar* ScrollBarX = nullptr;
    QScrollBar* ScrollBarY = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* m_panel0 = nullptr;
    std::function<void()> m_onClose;
    ScriptPainter& m_painter;
};
