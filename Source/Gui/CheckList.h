#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QListWidget>

// A list of checkable items. Ticks set from code fire nothing; a tick the user changes runs the
// click-check handler.
class CheckList : public QListWidget {
    Q_OBJECT
public:
    explicit CheckList(QWidget* parent = nullptr);
    ~CheckList() override;

    void setItems(const std::vector<std::string>& texts);
    void setChecked(int index, bool on);
    bool isChecked(int index) const;
    void setAllChecked(bool on);
    void setOnClickCheck(std::function<void(int)> handler) { m_onClickCheck = std::move(handler); }

private:
    std::function<void(int)> m_onClickCheck;
};
