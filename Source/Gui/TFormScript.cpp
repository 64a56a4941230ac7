/*
 * Builds the script viewer from a paint box, vertical and horizontal scroll bars and a one-panel
 * status bar, laid out in a grid. A paint event on the box reaches PaintBoxPaint. It wraps an
 * off-screen QImage in QtScriptCanvas, has the ScriptPainter fill and draw the lines from the
 * vertical scroll position, then draws the image shifted left by the horizontal scroll value.
 * Scroll changes repaint, while resizes and painter loads (through the viewer hook) recompute the
 * vertical range. The destructor clears the hook so the painter cannot call back into a destroyed
 * form.
 */
#include "Gui/TFormScript.h"

#include <algorithm>
#include <cstdlib>

#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>

#include "Script/ScriptPainter.h"

namespace {

QColor toQColor(const ScriptColour& colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

// The painter's canvas over a QPainter. Text is placed by its top left corner.
class QtScriptCanvas : public ScriptCanvas {
public:
    // Holds only a reference, so the QPainter must outlive the canvas; PaintBoxPaint scopes both
    // together.
    explicit QtScriptCanvas(QPainter& painter) : m_painter(painter) {}

    void setFont(const std::string& name, std::int32_t size) override
    {
        // The base font is kept in m_font so that each setTextStyle starts from it, and bold or
        // italic from an earlier style never carries over.
        m_font = QFont(QString::fromLatin1(name.c_str()));
        // A negative size is the character height in pixels.
        m_font.setPixelSize(std::max(1, std::abs(size)));
        m_painter.setFont(m_font);
    }
    void setTextStyle(const ScriptColour& colour, std::int32_t style) override
    {
        // Style 1 is bold, 2 is italic and 3 is both; any other value leaves the base font plain.
        QFont font = m_font;
        font.setBold(style == 1 || style == 3);
        font.setItalic(style == 2 || style == 3);
        m_painter.setFont(font);
        m_painter.setPen(toQColor(colour));
    }
    std::int32_t textWidth(const std::string& text) override
    {
        // Measures with the painter's current font, so the width follows the last setTextStyle.
        return QFontMetrics(m_painter.font())
            .horizontalAdvance(QString::fromLatin1(text.data(), static_cast<int>(text.size())));
    }
    void drawText(std::int32_t x, std::int32_t y, const std::string& text) override
    {
        const QFontMetrics metrics(m_painter.font());
        // QPainter places text by its baseline, so the ascent is added: with top y = 20 and ascent
        // 10 the baseline is 30.
        m_painter.drawText(x, y + metrics.ascent(),
                           QString::fromLatin1(text.data(), static_cast<int>(text.size())));
    }
    void fillRectangle(std::int32_t width, std::int32_t height, const ScriptColour& colour) override
    {
        m_painter.fillRect(0, 0, width, height, toQColor(colour));
    }

private:
    QPainter& m_painter;
    QFont m_font;
};

// The paint box: a plain area that the form paints.
class ScriptPaintBox : public QWidget {
public:
    ScriptPaintBox(TFormScript* form, QWidget* parent) : QWidget(parent), m_form(form)
    {
        // No background fill is needed, because the image drawn in PaintBoxPaint covers the whole
        // box at every horizontal scroll position.
        setAutoFillBackground(false);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_form->PaintBoxPaint(painter);
    }

private:
    TFormScript* m_form;
};

}  // namespace

TFormScript::TFormScript(ScriptPainter& painter, QWidget* owner)
    : QDialog(owner),
      m_painter(painter)
{
    setObjectName("TFormScript");
    setWindowTitle(QStringLiteral("Script Viewer"));
    resize(800, 500);
    // The dialog's own background takes the painter's background colour, so the empty grid cell
    // beside the scroll bars matches the text area.
    QPalette navy = palette();
    navy.setColor(QPalette::Window, toQColor(ScriptPainter::kBackground));
    setPalette(navy);
    setAutoFillBackground(true);

    PaintBox = new ScriptPaintBox(this, this);
    PaintBox->setObjectName("PaintBox");
    PaintBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    ScrollBarX = new QScrollBar(Qt::Horizontal, this);
    ScrollBarX->setObjectName("ScrollBarX");
    // The horizontal range is in pixels and is never changed here; its maximum also widens the
    // off-screen image in PaintBoxPaint.
    ScrollBarX->setRange(0, 1800);
    ScrollBarX->setSingleStep(18);
    ScrollBarX->setPageStep(180);

    ScrollBarY = new QScrollBar(Qt::Vertical, this);
    ScrollBarY->setObjectName("ScrollBarY");
    // This range is provisional: FormResize replaces the page step and maximum with line counts.
    ScrollBarY->setRange(0, 1000);
    ScrollBarY->setPageStep(100);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName("StatusBar");
    StatusBar->setSizeGripEnabled(false);
    m_panel0 = new QLabel(StatusBar);
    m_panel0->setObjectName("Panel0");
    m_panel0->setMinimumWidth(50);
    StatusBar->addWidget(m_panel0);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PaintBox, 0, 0);
    layout->addWidget(ScrollBarY, 0, 1);
    layout->addWidget(ScrollBarX, 1, 0);
    layout->addWidget(StatusBar, 2, 0, 1, 2);

    // update() only schedules a repaint, so a burst of scroll changes is painted once.
    connect(ScrollBarX, &QScrollBar::valueChanged, this, [this] { PaintBox->update(); });
    connect(ScrollBarY, &QScrollBar::valueChanged, this, [this] { PaintBox->update(); });

    // The hook captures this, which is why the destructor must reset it.
    m_painter.setViewerHook([this] { scriptLoaded(); });
}

TFormScript::~TFormScript()
{
    m_painter.setViewerHook(nullptr);
}

void TFormScript::setStatusText(const QString& text)
{
    m_panel0->setText(text);
}

QString TFormScript::statusText() const
{
    return m_panel0->text();
}

void TFormScript::FormResize()
{
    const ScriptPainter& painter = m_painter;
    // The number of lines that fit, less one, and at least one. With height 500, scroll bar 17,
    // status bar 20 and line height 16, that is 463 / 16 - 1 = 27; with 100 lines, the maximum
    // becomes 73 and the scroll value is the first shown line.
    const int page = std::max(
        1, (height() - ScrollBarX->height() - StatusBar->height()) / painter.getLineHeight() - 1);
    const int excess = painter.getLineCount() - page;
    if (excess > 0) {
        ScrollBarY->setEnabled(true);
        ScrollBarY->setPageStep(page);
        ScrollBarY->setMaximum(excess);
    } else {
        ScrollBarY->setEnabled(false);
    }
}

void TFormScript::scriptLoaded()
{
    // The explicit update is needed because setValue(0) emits valueChanged only when the value
    // actually changes.
    FormResize();
    PaintBox->update();
    ScrollBarY->setValue(0);
}

void TFormScript::PaintBoxPaint(QPainter& target)
{
    const ScriptPainter& painter = m_painter;
    // Unlike FormResize, the spare line is not subtracted here, so a partly hidden last line is
    // still drawn.
    const int visible = std::max(1, (height() - ScrollBarX->height() - StatusBar->height()) /
                                        painter.getLineHeight());
    // Wide enough for the box plus the whole horizontal range: a 780-pixel box with maximum 1800
    // gives 2580 pixels.
    const int width = std::max(1, PaintBox->width() + ScrollBarX->maximum());
    const int height = std::max(1, PaintBox->height());
    // Drawn off screen whole, then shifted by the horizontal scroll position.
    QImage image(width, height, QImage::Format_RGB32);
    {
        // The inner scope ends this QPainter before the image is drawn onto the target.
        QPainter imagePainter(&image);
        QtScriptCanvas canvas(imagePainter);
        painter.fillBackground(canvas, width, height);
        // Starts drawing at the scroll value turned into pixels, for example line height 16 and
        // value 5 give 80.
        painter.drawLines(canvas, 0, painter.getLineHeight() * ScrollBarY->value(), visible);
    }
    // A negative x shifts the image left by the horizontal scroll value.
    target.drawImage(-ScrollBarX->value(), 0, image);
}

void TFormScript::keyPressEvent(QKeyEvent* event)
{
    // close() goes through closeEvent, so the close callback runs; the base handler would reject
    // the dialog on Escape instead.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormScript::closeEvent(QCloseEvent* event)
{
    // With no callback set, the close passes straight to the base class.
    if (m_onClose)
        m_onClose();
    QDialog::closeEvent(event);
}

void TFormScript::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Recomputes the vertical range from the new height.
    FormResize();
}
