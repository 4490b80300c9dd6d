#pragma once
// A label that shows as much of its text as its width holds, ending in "…" when cut; the text
// itself stays whole for whoever reads it.

#include <QLabel>

class ElidedLabel : public QLabel {
 public:
  using QLabel::QLabel;

  // What the label shows of its text.
  QString shownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
