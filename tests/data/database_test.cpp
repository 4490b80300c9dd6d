/*
 * Tests Database, RecordSet, SqlValue and Transaction against the data file that the DataFileTest
 * fixture opens as db, with scalar reading the first cell of a query. Values reach statements only
 * through ? placeholders bound from SqlValue factories, which can refuse input before any SQL
 * runs. RecordSet is a cursor: moveFirst, atEnd and moveNext walk the rows, and text by column
 * name yields "" past the end, for unknown columns and for NULL. A Transaction undoes its
 * statements when it leaves scope unless commit was called.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "support/data_fixture.h"

namespace {

class DatabaseAccess : public DataFileTest {};

TEST_F(DatabaseAccess, TypedTextIsStoredAsCharactersNeverAsSql) {
  // Each entry has quotes, a semicolon, a comment marker or a LIKE wildcard; bound as text, each
  // must come back unchanged.
  const QStringList typed = {"O'Brien", "'; DROP TABLE 登录数据; --", "100%", "a_b", "\"quoted\"", "x' OR '1'='1"};
  for (const QString& t : typed)
    ASSERT_TRUE(db.execute("INSERT INTO 优惠折扣 (优惠折扣) VALUES (?)", {SqlValue::text(t)})) << t.toStdString();
  RecordSet rs = db.query("SELECT 优惠折扣 FROM 优惠折扣 ORDER BY ID");
  QStringList stored;
  for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) stored << rs.text("优惠折扣");
  EXPECT_EQ(stored, typed);
  // The login table still holds its one seed row, so no typed text ran as a statement.
  EXPECT_EQ(scalar("SELECT count(*) FROM 登录数据"), "1");
  // Compared as a bound value, "x' OR '1'='1" matches only the row equal to it, giving 1 rather
  // than every row.
  EXPECT_EQ(scalar("SELECT count(*) FROM 优惠折扣 WHERE 优惠折扣=?", {SqlValue::text("x' OR '1'='1")}), "1");
}

// likeLiteral makes %, _ and backslash match themselves, and LikeContains turns the comparison
// into a substring search.
TEST_F(DatabaseAccess, LikeLiteralFindsTypedTextWhereverItStands) {
  for (const char* name : {"100% 纯棉", "1000 纯棉", "a_b", "axb", "C:\\tmp", "O'Neil"})
    ASSERT_TRUE(db.execute("INSERT INTO 库存管理 (商品名称) VALUES (?)", {SqlValue::text(QString::fromUtf8(name))}));
  // For example, "0%" finds "100% 纯棉" but not "1000 纯棉", because % is a plain character here. "%%"
  // finds nothing, since no name has two percent signs in a row.
  const std::pair<const char*, const char*> cases[] = {
      {"0%", "100% 纯棉"}, {"_", "a_b"}, {"\\t", "C:\\tmp"}, {"'N", "O'Neil"}, {"纯", "100% 纯棉,1000 纯棉"}, {"%%", ""},
  };
  for (const auto& [typed, found] : cases) {
    RecordSet rs = db.query("SELECT 商品名称 FROM 库存管理 WHERE 商品名称" + LikeContains + " ORDER BY ID",
                            {SqlValue::likeLiteral(QString::fromUtf8(typed))});
    QStringList names;
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) names << rs.text("商品名称");
    EXPECT_EQ(names.join(','), QString::fromUtf8(found)) << typed;
  }
}

TEST_F(DatabaseAccess, ANumberThatIsNotPlainFailsTheStatementCleanly) {
  // Exponents, hex, a doubled sign, full-width digits, blanks inside and trailing SQL all make
  // number() invalid, and execute then fails.
  for (const char* bad : {"abc", "", " ", "5 5", "1e3", "5;DELETE FROM 综合设置", "0x10", "--1", "１２"}) {
    EXPECT_FALSE(SqlValue::number(QString::fromUtf8(bad)).isValid()) << bad;
    EXPECT_FALSE(db.execute("UPDATE 综合设置 SET 会员积分设置=? WHERE 编号=1", {SqlValue::number(QString::fromUtf8(bad))}))
        << bad;
  }
  // After every refusal the seed value 110 is still stored.
  EXPECT_EQ(scalar("SELECT 会员积分设置 FROM 综合设置"), "110");
  // Blanks around a number are no part of it.
  for (const auto& [typed, stored] :
       {std::pair{"0", "0"}, {"-5", "-5"}, {"+7", "7"}, {"200", "200"}, {" 120", "120"}, {"12 ", "12"}, {"\t8\n", "8"}}) {
    ASSERT_TRUE(db.execute("UPDATE 综合设置 SET 会员积分设置=? WHERE 编号=1", {SqlValue::number(typed)})) << typed;
    EXPECT_EQ(scalar("SELECT 会员积分设置 FROM 综合设置"), stored);
  }
  // A decimal is a number, but the whole-number column refuses it.
  EXPECT_TRUE(SqlValue::number("2.5").isValid());
  EXPECT_FALSE(db.execute("UPDATE 综合设置 SET 会员积分设置=? WHERE 编号=1", {SqlValue::number("2.5")}));
}

TEST_F(DatabaseAccess, RecordSetReadsRowsInOrderAndEmptyPastTheEnd) {
  for (int i = 1; i <= 3; ++i)
    ASSERT_TRUE(db.execute("INSERT INTO 优惠折扣 (优惠折扣) VALUES (?)", {SqlValue::text(QString::number(i))}));
  RecordSet rs = db.query("SELECT * FROM 优惠折扣 ORDER BY ID");
  ASSERT_TRUE(rs.ok());
  QString last;
  int seen = 0;
  for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
    last = rs.text("优惠折扣");
    ++seen;
  }
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(last, "3");
  // Once the loop has run past the last row, text returns "" instead of the last row's value.
  EXPECT_EQ(rs.text("优惠折扣"), "");
  EXPECT_FALSE(rs.moveNext());
  rs.moveFirst();
  EXPECT_EQ(rs.text("no such column"), "");
  // 备注 was never set on these rows, so it is NULL, and NULL reads as "".
  EXPECT_EQ(rs.text("备注"), "");

  // A query that matches nothing is still ok; it just starts at the end.
  RecordSet none = db.query("SELECT * FROM 优惠折扣 WHERE ID=99");
  EXPECT_TRUE(none.ok());
  EXPECT_TRUE(none.atEnd());
  EXPECT_FALSE(none.moveFirst());
  EXPECT_EQ(none.text("ID"), "");

  // A failed query reports ok false and is already at the end, so a read loop over it runs zero
  // times.
  RecordSet failed = db.query("SELECT * FROM no_such_table");
  EXPECT_FALSE(failed.ok());
  EXPECT_TRUE(failed.atEnd());
}

TEST_F(DatabaseAccess, ExecuteRunsOneStatementAndCountsChanges) {
  // changes counts the rows the last statement touched: 0 when the WHERE matches nothing, 1 for
  // the seed row.
  EXPECT_TRUE(db.execute("UPDATE 登录数据 SET 员工姓名='x' WHERE ID=99"));
  EXPECT_EQ(db.changes(), 0);
  EXPECT_TRUE(db.execute("UPDATE 登录数据 SET 员工姓名='x' WHERE ID=1"));
  EXPECT_EQ(db.changes(), 1);
  // Two statements in one call are refused as a whole, so neither the update nor the delete ran.
  EXPECT_FALSE(db.execute("UPDATE 登录数据 SET 员工姓名='y'; DELETE FROM 登录数据"));
  EXPECT_EQ(scalar("SELECT 员工姓名 FROM 登录数据"), "x");
  // Binding one value to two placeholders fails the statement instead of leaving the second one
  // NULL.
  EXPECT_FALSE(db.execute("UPDATE 登录数据 SET 员工姓名=? WHERE ID=?", {SqlValue::text("only one value")}));
  EXPECT_FALSE(db.execute("THIS IS NOT SQL"));
}

TEST_F(DatabaseAccess, TransactionKeepsAllOrNothing) {
  {
    Transaction tx(db);
    ASSERT_TRUE(tx.active());
    ASSERT_TRUE(db.execute("UPDATE 销售小票号 SET 销售小票号=10001"));
    ASSERT_TRUE(db.execute("INSERT INTO 销售数据 (销售小票号) VALUES (10001)"));
    // No commit: leaving the scope undoes both.
  }
  // Both the counter update and the insert are undone together: the counter is back at its seed
  // 10000 and the sales table is empty.
  EXPECT_EQ(scalar("SELECT 销售小票号 FROM 销售小票号"), "10000");
  EXPECT_EQ(scalar("SELECT count(*) FROM 销售数据"), "0");
  {
    Transaction tx(db);
    ASSERT_TRUE(db.execute("UPDATE 销售小票号 SET 销售小票号=10001"));
    ASSERT_TRUE(db.execute("INSERT INTO 销售数据 (销售小票号) VALUES (10001)"));
    // Only an explicit commit keeps the changes once tx goes out of scope.
    EXPECT_TRUE(tx.commit());
  }
  EXPECT_EQ(scalar("SELECT 销售小票号 FROM 销售小票号"), "10001");
  EXPECT_EQ(scalar("SELECT count(*) FROM 销售数据"), "1");
}

TEST_F(DatabaseAccess, ClosedConnectionRefusesEverythingAndReopens) {
  const QString file = db.path();
  // After close, execute and query fail instead of reopening on their own; path still gives the
  // file for the explicit reopen.
  db.close();
  EXPECT_FALSE(db.execute("DELETE FROM 登录数据"));
  EXPECT_FALSE(db.query("SELECT 1").ok());
  ASSERT_TRUE(db.open(file, settings.databasePassword));
  EXPECT_EQ(scalar("SELECT count(*) FROM 登录数据"), "1");
}

}  // namespace
