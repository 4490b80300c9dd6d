/*
 * Builds the schema of a new data file from a fixed table list. Tables() gives each table's
 * columns, columnSql turns one column into a definition with a CHECK that enforces its type, and
 * CreateTableSql joins those into one statement. CreateSchema runs every table, its indexes and
 * the seed rows inside one Transaction, so a failure at any step leaves the file without any of
 * them.
 */
#include "data/schema.h"

#include "data/database.h"

namespace {

using T = ColumnType;

QString quoted(const char* name) { return QLatin1Char('"') + QString::fromUtf8(name) + QLatin1Char('"'); }

QString columnSql(const ColumnDef& c) {
  const QString n = quoted(c.name);
  switch (c.type) {
    case T::AutoNumber:
      return n + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    case T::Long:
      // Whole numbers in the signed 32-bit range pass, whether stored as integer or real: 3.0
      // passes because it equals CAST(3.0 AS INTEGER), 3.5 fails because the cast gives 3, and
      // 2147483648 fails the range. NULL always passes.
      return n + QStringLiteral(" LONG INTEGER DEFAULT 0 CHECK (%1 IS NULL OR (typeof(%1) IN ('integer','real') AND "
                                "%1 = CAST(%1 AS INTEGER) AND %1 BETWEEN -2147483648 AND 2147483647))")
                     .arg(n);
    case T::Single:
      // Any number up to the largest 4-byte float in magnitude passes, so 1e39 is refused.
      return n + QStringLiteral(" SINGLE FLOAT DEFAULT 0 CHECK (%1 IS NULL OR (typeof(%1) IN ('integer','real') AND "
                                "abs(%1) <= 3.4028234663852886e38))")
                     .arg(n);
    case T::DateTime:
      // GLOB checks only the shape, one digit class per position. A month of "19" still passes,
      // while a letter or a missing seconds field fails.
      return n + QStringLiteral(" DATETIME TEXT CHECK (%1 IS NULL OR (typeof(%1)='text' AND %1 GLOB "
                                "'[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'))")
                     .arg(n);
    case T::YesNo:
      // Unlike the other types, NULL is refused here: only 0 or 1, which is what SqlValue::yesNo
      // binds.
      return n + QStringLiteral(" YESNO INTEGER NOT NULL DEFAULT 0 CHECK (%1 IN (0,1))").arg(n);
    case T::Text:
      // length() counts characters, not bytes, so size 50 allows 50 Chinese characters. NOCASE
      // makes comparisons ignore the letter case of ASCII letters.
      return n + QStringLiteral(" TEXT(%2) COLLATE NOCASE CHECK (%1 IS NULL OR length(%1) <= %2)").arg(n).arg(c.size);
    case T::Memo:
      return n + QStringLiteral(" MEMO TEXT COLLATE NOCASE");
  }
  // Reached only for a value outside the enum: the bare name without a type.
  return n;
}

}  // namespace

const std::vector<TableDef>& Tables() {
  static const std::vector<TableDef> tables = {
      {"登录数据",
       {{"ID", T::AutoNumber},
        {"账号", T::Text, 50},
        // Holds an Argon2id hash, not the password; typed passwords stay limited to 50 characters.
        {"密码", T::Text, 128},
        {"员工姓名", T::Text, 50},
        {"是否管理员", T::YesNo},
        {"新增修改库存", T::YesNo},
        {"查询库存", T::YesNo},
        {"调拨出库", T::YesNo},
        {"进货价", T::YesNo},
        {"利润查看", T::YesNo},
        {"查询销售", T::YesNo},
        {"零售退货", T::YesNo},
        {"商品折扣", T::YesNo},
        {"新建会员", T::YesNo},
        {"查看会员", T::YesNo},
        {"会员积分充值", T::YesNo},
        {"积分兑换", T::YesNo},
        {"查看会员积分充值", T::YesNo},
        {"创建时间", T::DateTime}},
       {}},
      {"会员兑换",
       {{"ID", T::AutoNumber},
        {"商品编码", T::Text, 50},
        {"商品名称", T::Text, 50},
        {"兑换积分", T::Long},
        {"兑换数量", T::Long},
        {"会员卡号", T::Text, 50},
        {"会员姓名", T::Text, 50},
        {"操作人", T::Text, 50},
        {"操作时间", T::DateTime}},
       {}},
      {"会员积分充值",
       {{"ID", T::AutoNumber},
        {"会员卡号", T::Text, 255},
        {"会员姓名", T::Text, 50},
        {"充值数量", T::Single},
        {"操作员", T::Text, 50},
        {"操作时间", T::DateTime}},
       {}},
      {"会员信息",
       {{"ID", T::AutoNumber},
        {"会员卡号", T::Text, 50},
        {"会员姓名", T::Text, 50},
        {"会员积分", T::Single},
        {"会员生日", T::DateTime},
        {"备注", T::Text, 255}},
       {}},
      {"库存管理",
       {{"ID", T::AutoNumber},
        {"商品编码", T::Text, 50},
        {"商品名称", T::Text, 255},
        {"进货价", T::Long},
        {"销售价", T::Long},
        {"销售提成", T::Long},
        {"库存数量", T::Long},
        {"是否虚拟编码", T::YesNo},
        {"商品属性", T::Text, 255},
        {"最新更新时间", T::DateTime}},
       {}},
      {"调拨出库",
       {{"ID", T::AutoNumber},
        {"商品编码", T::Text, 50},
        {"商品名称", T::Text, 50},
        {"出库数量", T::Long},
        {"出库原因", T::Text, 50},
        {"操作时间", T::DateTime}},
       {}},
      {"销售数据",
       {{"ID", T::AutoNumber},
        {"销售小票号", T::Long},
        {"商品编码", T::Text, 50},
        {"商品名称", T::Text, 50},
        {"进货价", T::Long},
        {"销售价", T::Long},
        {"折扣金额", T::Single},
        {"折扣文本", T::Text, 50},
        {"销售数量", T::Long},
        {"利润", T::Single},
        {"会员卡号", T::Text, 50},
        {"会员姓名", T::Text, 50},
        {"销售员", T::Text, 50},
        {"支付方式", T::Text, 50},
        {"操作时间", T::DateTime},
        {"操作方式", T::Text, 255},
        {"零售退货", T::YesNo}},
       {}},
      {"销售小票号", {{"ID", T::AutoNumber}, {"销售小票号", T::Long}}, {}},
      {"优惠折扣", {{"ID", T::AutoNumber}, {"优惠折扣", T::Text, 50}, {"备注", T::Memo}}, {}},
      {"综合设置",
       {{"编号", T::AutoNumber},
        {"店铺名字", T::Text, 32},
        {"开启消费积分", T::YesNo},
        {"打印销售小票", T::YesNo},
        {"开启商品折扣", T::YesNo},
        {"二维码路径", T::Text, 50},
        {"会员积分设置", T::Long}},
       {"店铺名字"}},
  };
  return tables;
}

QString CreateTableSql(const TableDef& table) {
  QStringList columns;
  for (const ColumnDef& c : table.columns) columns << columnSql(c);
  // For 销售小票号 this gives CREATE TABLE "销售小票号" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT, "销售小票号"
  // LONG INTEGER DEFAULT 0 CHECK (...)).
  return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table.name), columns.join(QStringLiteral(", ")));
}

bool CreateSchema(Database& db, const QString& adminPasswordHash) {
  Transaction tx(db);
  // No transaction means nothing runs, so a half-built schema is never written.
  if (!tx.active()) return false;
  for (const TableDef& t : Tables()) {
    if (!db.execute(CreateTableSql(t))) return false;
    // The key is the row id itself (the primary key); the unique index named after the key
    // column is kept as well, so the file has the two indexes per table that tools expect.
    const QString key = QString::fromUtf8(t.columns.front().name);
    const QString table = QString::fromUtf8(t.name);
    // The index takes the name table_column, for example "综合设置_编号".
    if (!db.execute(QStringLiteral("CREATE UNIQUE INDEX \"%1_%2\" ON \"%1\" (\"%2\")").arg(table, key))) return false;
    // Of the tables listed, only 综合设置 has an extra index, on 店铺名字.
    for (const char* extra : t.extraIndexes) {
      const QString column = QString::fromUtf8(extra);
      if (!db.execute(QStringLiteral("CREATE INDEX \"%1_%2\" ON \"%1\" (\"%2\")").arg(table, column))) return false;
    }
  }
  // The seed rows take explicit IDs of 1. The && chain stops at the first failed insert, so the
  // later ones are skipped.
  const bool seeded =
      db.execute(QStringLiteral("INSERT INTO 登录数据 (ID, 账号, 密码, 员工姓名, 是否管理员, 新增修改库存, 查询库存, "
                                "调拨出库, 进货价, 利润查看, 查询销售, 零售退货, 商品折扣, 新建会员, 查看会员, "
                                "会员积分充值, 积分兑换, 查看会员积分充值) "
                                "VALUES (1, 'admin', ?, '系统管理员', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1)"),
                 {SqlValue::text(adminPasswordHash)}) &&
      db.execute(QStringLiteral("INSERT INTO 销售小票号 (ID, 销售小票号) VALUES (1, 10000)")) &&
      db.execute(QStringLiteral("INSERT INTO 综合设置 (编号, 店铺名字, 开启消费积分, 打印销售小票, 开启商品折扣, "
                                "二维码路径, 会员积分设置) VALUES (1, '柏川鸣零售终端销售软件', 1, 1, 1, NULL, 110)"));
  // Commit runs only when every seed row went in. Otherwise the Transaction goes out of scope
  // uncommitted and rolls back.
  return seeded && tx.commit();
}
