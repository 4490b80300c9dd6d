#pragma once
// What the discount window tests share: presets stored directly, and reading them back.

#include <QStringList>
#include <QTreeWidget>

#include "runtime/list_helpers.h"
#include "support/window_fixture.h"

class DiscountWindowTest : public WindowTest {
 protected:
  void addPreset(const QString& rate, const QString& remark) {
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO 优惠折扣(优惠折扣,备注) VALUES (?,?)"),
                           {SqlValue::text(rate), SqlValue::text(remark)}))
        << db.lastError().toStdString();
  }

  // Every stored preset as "ID|rate|remark", in the order of their IDs.
  QStringList storedPresets() {
    QStringList out;
    RecordSet rs = db.query(QStringLiteral("SELECT ID,优惠折扣,备注 FROM 优惠折扣 ORDER BY ID"));
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
      out << rs.text(QStringLiteral("ID")) + "|" + rs.text(QStringLiteral("优惠折扣")) + "|" +
                 rs.text(QStringLiteral("备注"));
    return out;
  }

  static QStringList texts(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* s : items) out << QString::fromUtf8(s);
    return out;
  }

  // A left double click on a list row as the mouse gives it: press, release, press again, double click.
  static void doubleClickRow(QTreeWidget* list, int row) {
    const QPoint at = list->visualItemRect(list->topLevelItem(row)).center();
    doubleClickAt(list, at);
  }
  static void doubleClickAt(QTreeWidget* list, const QPoint& at) {
    QWidget* viewport = list->viewport();
    sendMouse(viewport, QEvent::MouseButtonPress, at);
    sendMouse(viewport, QEvent::MouseButtonRelease, at);
    sendMouse(viewport, QEvent::MouseButtonDblClick, at);
    // The picker may be gone after the double click; the release goes nowhere then.
  }
};
