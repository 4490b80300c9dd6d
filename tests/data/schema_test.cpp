/*
 * Tests the schema that a fresh data file gets, through the db opened by DataFileTest. It checks
 * that the ten tables have their columns in order, with their indexes and seed rows. It also
 * checks that keys continue after the seeds and that defaults fill omitted columns. Other tests
 * cover float, integer, boolean and date columns refusing values they cannot hold, length limits
 * failing whole statements, case-blind text comparison, and a bare date meaning midnight.
 */
#include <gtest/gtest.h>

#include "data/password_hash.h"
#include "support/data_fixture.h"

namespace {

class Schema : public DataFileTest {};

// WHERE 0 returns no rows but still gives the column names in table order, which columns() joins
// with commas.
QString columnsOf(Database& db, const QString& table) {
  RecordSet rs = db.query(QStringLiteral("SELECT * FROM \"%1\" WHERE 0").arg(table));
  return rs.columns().join(QLatin1Char(','));
}

TEST_F(Schema, HasTheTenTablesWithTheirColumnsInOrder) {
  const std::pair<const char*, const char*> tables[] = {
      {"登录数据",
       "ID,账号,密码,员工姓名,是否管理员,新增修改库存,查询库存,调拨出库,进货价,利润查看,查询销售,零售退货,商品折扣,"
       "新建会员,查看会员,会员积分充值,积分兑换,查看会员积分充值,创建时间"},
      {"会员兑换", "ID,商品编码,商品名称,兑换积分,兑换数量,会员卡号,会员姓名,操作人,操作时间"},
      {"会员积分充值", "ID,会员卡号,会员姓名,充值数量,操作员,操作时间"},
      {"会员信息", "ID,会员卡号,会员姓名,会员积分,会员生日,备注"},
      {"库存管理", "ID,商品编码,商品名称,进货价,销售价,销售提成,库存数量,是否虚拟编码,商品属性,最新更新时间"},
      {"调拨出库", "ID,商品编码,商品名称,出库数量,出库原因,操作时间"},
      {"销售数据",
       "ID,销售小票号,商品编码,商品名称,进货价,销售价,折扣金额,折扣文本,销售数量,利润,会员卡号,会员姓名,销售员,"
       "支付方式,操作时间,操作方式,零售退货"},
      {"销售小票号", "ID,销售小票号"},
      {"优惠折扣", "ID,优惠折扣,备注"},
      {"综合设置", "编号,店铺名字,开启消费积分,打印销售小票,开启商品折扣,二维码路径,会员积分设置"},
  };
  for (const auto& [table, columns] : tables)
    EXPECT_EQ(columnsOf(db, QString::fromUtf8(table)), QString::fromUtf8(columns)) << table;
  // sqlite_sequence is left out because SQLite adds it for AUTOINCREMENT keys; it is not one of
  // the ten tables.
  EXPECT_EQ(scalar("SELECT count(*) FROM sqlite_master WHERE type='table' AND name <> 'sqlite_sequence'"), "10");
  // The unique index on each key, and the shop-name index of the settings table.
  EXPECT_EQ(scalar("SELECT count(*) FROM sqlite_master WHERE type='index'"), "11");
  // The shop-name index is compared by its full CREATE text, so its name, table and column must
  // all match.
  EXPECT_EQ(scalar("SELECT sql FROM sqlite_master WHERE name='综合设置_店铺名字'"),
            QString::fromUtf8("CREATE INDEX \"综合设置_店铺名字\" ON \"综合设置\" (\"店铺名字\")"));
}

TEST_F(Schema, SeedRowsReadBackInTheirTextForms) {
  RecordSet staff = db.query("SELECT * FROM 登录数据");
  ASSERT_EQ(staff.rowCount(), 1);
  EXPECT_EQ(staff.text("ID"), "1");
  EXPECT_EQ(staff.text("账号"), "admin");
  EXPECT_EQ(staff.text("员工姓名"), QString::fromUtf8("系统管理员"));
  // Boolean columns read back as "TRUE" or "FALSE", not as 1 or 0.
  EXPECT_EQ(staff.text("是否管理员"), "TRUE");
  EXPECT_EQ(staff.text("查看会员积分充值"), "TRUE");
  // The seed account has no creation time, so it reads as "".
  EXPECT_EQ(staff.text("创建时间"), "");
  // The password is kept only as a hash.
  EXPECT_NE(staff.text("密码"), "tovuk");
  // VerifyPassword checks the stored hash, and it is case-sensitive: the upper-case form is
  // refused.
  EXPECT_TRUE(VerifyPassword("tovuk", staff.text("密码")));
  EXPECT_FALSE(VerifyPassword("TOVUK", staff.text("密码")));

  EXPECT_EQ(scalar("SELECT 销售小票号 FROM 销售小票号 WHERE ID=1"), "10000");
  RecordSet settingsRow = db.query("SELECT * FROM 综合设置");
  EXPECT_EQ(settingsRow.text("编号"), "1");
  EXPECT_EQ(settingsRow.text("店铺名字"), QString::fromUtf8("柏川鸣零售终端销售软件"));
  EXPECT_EQ(settingsRow.text("开启消费积分"), "TRUE");
  EXPECT_EQ(settingsRow.text("打印销售小票"), "TRUE");
  EXPECT_EQ(settingsRow.text("开启商品折扣"), "TRUE");
  EXPECT_EQ(settingsRow.text("二维码路径"), "");
  EXPECT_EQ(settingsRow.text("会员积分设置"), "110");
  for (const char* empty : {"会员兑换", "会员积分充值", "会员信息", "库存管理", "调拨出库", "销售数据", "优惠折扣"})
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QString::fromUtf8(empty))), "0") << empty;
}

TEST_F(Schema, KeysContinueFromTheSeedsAndDefaultsFillOmittedColumns) {
  ASSERT_TRUE(db.execute("INSERT INTO 登录数据 (账号, 员工姓名) VALUES ('1001', '张三')"));
  // The seed holds ID 1, so the first added account gets ID 2; each table left empty starts at 1.
  EXPECT_EQ(db.lastInsertId(), 2);
  RecordSet staff = db.query("SELECT * FROM 登录数据 WHERE ID=2");
  // Columns left out of the insert take their defaults: "FALSE" for rights and "" for the
  // password.
  EXPECT_EQ(staff.text("是否管理员"), "FALSE");
  EXPECT_EQ(staff.text("积分兑换"), "FALSE");
  EXPECT_EQ(staff.text("密码"), "");

  for (const char* table : {"库存管理", "会员信息", "销售数据", "优惠折扣", "调拨出库", "会员兑换", "会员积分充值"}) {
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(QString::fromUtf8(table))))
        << table;
    EXPECT_EQ(db.lastInsertId(), 1) << table;
  }
  RecordSet goods = db.query("SELECT * FROM 库存管理");
  EXPECT_EQ(goods.text("进货价"), "0");
  EXPECT_EQ(goods.text("库存数量"), "0");
  EXPECT_EQ(goods.text("是否虚拟编码"), "FALSE");
  EXPECT_EQ(goods.text("商品名称"), "");
  EXPECT_EQ(goods.text("最新更新时间"), "");
  // A member without points holds 0, so adding to it gives a number.
  ASSERT_TRUE(db.execute("UPDATE 会员信息 SET 会员积分 = single(会员积分 + ?)", {SqlValue::single(2.5f)}));
  EXPECT_EQ(scalar("SELECT 会员积分 FROM 会员信息"), "2.5000");
}

TEST_F(Schema, SingleColumnsHoldFourByteFloats) {
  ASSERT_TRUE(db.execute("INSERT INTO 会员积分充值 (充值数量) VALUES (?)", {SqlValue::single(0.1f)}));
  ASSERT_TRUE(db.execute("INSERT INTO 会员积分充值 (充值数量) VALUES (?)", {SqlValue::real(12.6)}));
  // Multiplying by 1.0 reads the stored value as a double, showing what the float really holds
  // behind the four-decimal text.
  RecordSet rs = db.query("SELECT 充值数量, 充值数量 * 1.0 AS raw FROM 会员积分充值 ORDER BY ID");
  EXPECT_EQ(rs.cell(0, 0), "0.1000");
  // 0.1 has no exact float form, so the stored value is 0.1000000014901 though it reads as 0.1000.
  EXPECT_EQ(rs.cell(0, 1), "0.1000000014901");  // what the float holds
  // A double bound with real() is still stored as a float and shows as 12.6000.
  EXPECT_EQ(rs.cell(1, 0), "12.6000");           // shown as the float it reads as
}

TEST_F(Schema, TextLongerThanItsColumnFailsTheWholeStatement) {
  // 优惠折扣 holds at most 50 characters, while 备注 takes 5000.
  const QString fifty(50, QChar(u'码'));
  EXPECT_TRUE(db.execute("INSERT INTO 优惠折扣 (优惠折扣, 备注) VALUES (?, ?)",
                         {SqlValue::text(fifty), SqlValue::text(QString(5000, QChar(u'x')))}));
  // The 51-character value fails the insert, and the valid 'kept?' in the same row is not stored
  // either, so the count stays 1.
  EXPECT_FALSE(db.execute("INSERT INTO 优惠折扣 (优惠折扣, 备注) VALUES (?, 'kept?')", {SqlValue::text(fifty + "x")}));
  EXPECT_EQ(scalar("SELECT count(*) FROM 优惠折扣"), "1");
  // 32 characters for the shop name.
  EXPECT_TRUE(db.execute("UPDATE 综合设置 SET 店铺名字=? WHERE 编号=1", {SqlValue::text(QString(32, QChar(u'a')))}));
  EXPECT_FALSE(db.execute("UPDATE 综合设置 SET 店铺名字=? WHERE 编号=1", {SqlValue::text(QString(33, QChar(u'a')))}));
}

TEST_F(Schema, ColumnTypesRefuseValuesTheyCannotHold) {
  struct Case {
    const char* sql;
    SqlValue value;
  };
  // Each case breaks one column rule: text or 12.5 in an integer column, 2147483648 just past the
  // 32-bit range, 2 or NULL in a boolean, a word in a date, and text in the points column.
  const Case refused[] = {
      {"INSERT INTO 库存管理 (库存数量) VALUES (?)", SqlValue::text("abc")},
      {"INSERT INTO 库存管理 (库存数量) VALUES (?)", SqlValue::real(12.5)},
      {"INSERT INTO 库存管理 (库存数量) VALUES (?)", SqlValue::integer(2147483648LL)},
      {"INSERT INTO 库存管理 (是否虚拟编码) VALUES (?)", SqlValue::integer(2)},
      {"INSERT INTO 库存管理 (是否虚拟编码) VALUES (?)", SqlValue::null()},
      {"INSERT INTO 库存管理 (最新更新时间) VALUES (?)", SqlValue::text("yesterday")},
      {"INSERT INTO 会员信息 (会员积分) VALUES (?)", SqlValue::text("many")},
  };
  for (const auto& c : refused) EXPECT_FALSE(db.execute(c.sql, {c.value})) << c.sql;
  // Every refused insert left no row behind.
  EXPECT_EQ(scalar("SELECT count(*) FROM 库存管理"), "0");

  // -2147483648, the lowest 32-bit value, is accepted, and dateTime stores as "yyyy-MM-dd
  // hh:mm:ss".
  EXPECT_TRUE(db.execute("INSERT INTO 库存管理 (库存数量, 最新更新时间) VALUES (?, ?)",
                         {SqlValue::integer(-2147483648LL), SqlValue::dateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 1)))}));
  RecordSet rs = db.query("SELECT 库存数量, 最新更新时间 FROM 库存管理");
  EXPECT_EQ(rs.text("库存数量"), "-2147483648");
  EXPECT_EQ(rs.text("最新更新时间"), "2024-03-05 09:07:01");
}

TEST_F(Schema, TextComparesWithoutLetterCase) {
  // Both = and LIKE ignore letter case, so "ADMIN" and "AD%" find the seed account "admin".
  EXPECT_EQ(scalar("SELECT 员工姓名 FROM 登录数据 WHERE 账号=?", {SqlValue::text("ADMIN")}), QString::fromUtf8("系统管理员"));
  EXPECT_EQ(scalar("SELECT count(*) FROM 登录数据 WHERE 账号 LIKE ?", {SqlValue::text("AD%")}), "1");
}

TEST_F(Schema, BareDateMeansMidnight) {
  for (const char* t : {"2024-03-05 00:00:00", "2024-03-05 00:00:01", "2024-03-04 23:59:59"})
    ASSERT_TRUE(db.execute("INSERT INTO 调拨出库 (操作时间) VALUES (?)", {SqlValue::text(t)}));
  // date() compares as midnight, so only 00:00:01 on that day is later; the midnight row is equal
  // and the row from the evening before is earlier.
  EXPECT_EQ(scalar("SELECT count(*) FROM 调拨出库 WHERE 操作时间 > ?", {SqlValue::date(QDate(2024, 3, 5))}), "1");
}

}  // namespace
