/*
 * A label that shows the centred welcome picture and maps mouse positions onto the four card
 * rectangles. Moving over a card sets the pointing cursor and the card's caption as tooltip.
 * Releasing the left button over a card emits that card's menu entry caption.
 */
#include "welcome_page.h"

#include <QMouseEvent>

#include <array>

namespace {

struct Card
{
    QRect area;   // in the picture's own pixels
    const char *menuEntry;
};

const std::array<Card, 4> Cards{{
    {QRect(69, 229, 142, 162), "会员信息管理"},
    {QRect(229, 229, 142, 162), "产品销售管理"},
    {QRect(389, 229, 142, 162), "产品入库管理"},
    {QRect(549, 229, 142, 162), "我的财务分析"},
}};

} // namespace

WelcomePage::WelcomePage(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("TabSheet1"));
    setPixmap(QPixmap(QStringLiteral(":/pictures/welcome.png")));
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("background: white;"));
    setMouseTracking(true);
}

QString WelcomePage::cardAt(const QPoint &point) const
{
    const QSize picture = pixmap().size();
    // The pixmap is centred, so the card rectangles are shifted by half the leftover space. A
    // 1000x600 label with an 800x500 picture gives an origin of (100,50), so the first card starts
    // at (169,279).
    const QPoint origin((width() - picture.width()) / 2, (height() - picture.height()) / 2);
    for (const Card &card : Cards) {
        if (card.area.translated(origin).contains(point))
            return QString::fromUtf8(card.menuEntry);
    }
    return {};
}

void WelcomePage::mouseMoveEvent(QMouseEvent *event)
{
    const QString card = cardAt(event->position().toPoint());
    setCursor(card.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setToolTip(card);
    QLabel::mouseMoveEvent(event);
}

void WelcomePage::mouseReleaseEvent(QMouseEvent *event)
{
    const QString card = cardAt(event->position().toPoint());
    // The card under the release point is used, and only a release of the left button counts.
    if (event->button() == Qt::LeftButton && !card.isEmpty())
        Q_EMIT cardClicked(card);
    QLabel::mouseReleaseEvent(event);
}
