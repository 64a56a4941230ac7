#pragma once

#include <QDialog>

// The base of every dialog: ends with 1 (OK) or 2 (Cancel) like the forms it stands for, so that a
// closed window never reads as 0. Escape reaches the form only where the form sees keys first;
// elsewhere it does nothing. A dialog with an owner is centred on it by integer halving.
class VeskDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kResultOk = 1;
    static constexpr int kResultCancel = 2;

    explicit VeskDialog(QWidget* owner = nullptr);
    ~VeskDialog() override;

    // True: key presses reach the form first and Escape runs escapePressed.
    void setKeyPreview(bool on) { m_keyPreview = on; }
    bool keyPreview() const { return m_keyPreview; }
    // False: the window stays where the window system puts it (the splash centres on the desktop).
    void setCentreOnOwner(bool on) { m_centreOnOwner = on; }

    // Where the window goes inside the frame: (frame - own) / 2 on each axis, halves rounded down.
    static QPoint centredPosition(const QRect& frame, const QSize& own);

    void reject() override;

protected:
    // Escape with key preview on: Cancel unless the form says otherwise.
    virtual void escapePressed();
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_keyPreview = false;
    bool m_centreOnOwner = true;
};
