#pragma once

#include <QTimer>

// A timer that never fires while its interval is 0 (Qt's 0 ms timer would fire at once, for ever).
// Enabled or not is kept apart from running, so that an enabled timer starts when it gets an
// interval.
class VeskTimer : public QTimer {
    Q_OBJECT
public:
    explicit VeskTimer(QObject* parent = nullptr);
    ~VeskTimer() override;

    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    void setIntervalMs(int ms);

private:
    void apply();

    bool m_enabled = false;
};
