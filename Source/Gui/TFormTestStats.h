#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Gui/AutoUpdateDialog.h"

// "Test Results": the pass, fail and time-out counts of the script's receive checks, rebuilt when
// shown and once a second while automatic update is on. The program binds the reader to its check
// statistics.
class TFormTestStats : public AutoUpdateDialog {
    Q_OBJECT
public:
    // Counter 0-5 (messages passed, failed, timed out; frames passed, failed, timed out) and its
    // share in per cent of its group of three.
    struct Reader {
        std::function<std::uint64_t(int)> counter;
        std::function<double(int)> percentage;
    };

    explicit TFormTestStats(QWidget* owner, Reader reader = {});
    ~TFormTestStats() override;

    void setReader(Reader reader) { m_reader = std::move(reader); }
    // The whole text, lines joined by CR LF, "%.2f" in the C locale.
    static std::string resultsText(const Reader& reader);

protected:
    std::string currentText() const override;

private:
    Reader m_reader;
};
