/*
 * Paints the label's text cut at its contents width with a trailing ellipsis, while text() still
 * holds the whole string.
 */
#include "runtime/elided_label.h"

#include <QPainter>
#include <QStyle>

QString ElidedLabel::shownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                        isEnabled(), shownText(), foregroundRole());
}
