#pragma once

#include <vector>

#include <QIcon>
#include <QImage>

// The 25 pictures of the information tree, 16 x 16 each, drawn in code at start-up: the tree's
// logic names them only by index (see InfoImage in App/InfoTreeStore.h), so nothing is loaded
// from files.
class InfoImageList {
public:
    static constexpr int kSize = 16;

    InfoImageList();

    int count() const { return static_cast<int>(m_images.size()); }
    // An index outside the list gives an empty picture.
    const QImage& image(int index) const;
    const QIcon& icon(int index) const;

private:
    std::vector<QImage> m_images;
    std::vector<QIcon> m_icons;
    QImage m_none;
    QIcon m_noIcon;
};
