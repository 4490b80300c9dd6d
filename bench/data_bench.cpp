// How fast the data layer answers the till's everyday work: a goods list refresh, one sale
// written with its counter and stock, and the password check of a login.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "data/data_file.h"
#include "data/database.h"
#include "data/password_hash.h"

namespace {

// The same key is given to CreateDataFile and to open, so each benchmark file opens with the key
// it was made with.
const QString Key = QStringLiteral("31462907$$$");

// Owns a fresh data file in a temporary directory, filled with the given number of goods; the file
// goes with the directory when the Shop is destroyed.
struct Shop {
  QTemporaryDir dir;
  Database db;
  explicit Shop(int goods) {
    const QString file = dir.filePath(QStringLiteral("lanhe.key"));
    CreateDataFile(file, Key);
    db.open(file, Key);
    // One transaction around all inserts, committed once at the end, so setup is not paid row by
    // row.
    Transaction tx(db);
    // Codes are 69 plus the index padded to 11 digits (i = 42 gives 6900000000042); the other
    // benchmarks rebuild codes the same way so they hit existing rows.
    for (int i = 0; i < goods; ++i)
      db.execute(QStringLiteral("INSERT INTO 库存管理 (商品编码, 商品名称, 进货价, 销售价, 库存数量, 商品属性, 最新更新时间) "
                                "VALUES (?, ?, 3, 5, 100, '正常', '2024-03-05 09:00:00')"),
                 {SqlValue::text(QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0'))),
                  SqlValue::text(QStringLiteral("商品%1").arg(i))});
    tx.commit();
  }
};

void BM_GoodsListRefresh(benchmark::State& state) {
  Shop shop(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    RecordSet rs = shop.db.query(QStringLiteral("SELECT * FROM 库存管理"));
    qint64 stock = 0;
    // Walks every row and sums the stock column, so the whole result is read and not just fetched.
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) stock += rs.text(QStringLiteral("库存数量")).toLongLong();
    benchmark::DoNotOptimize(stock);
  }
  // Reported as rows per second: each iteration reads range(0) rows.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GoodsListRefresh)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LookupGoodsByCode(benchmark::State& state) {
  Shop shop(10000);
  int i = 0;
  for (auto _ : state) {
    RecordSet rs = shop.db.query(QStringLiteral("SELECT * FROM 库存管理 WHERE 商品编码=?"),
                                 {SqlValue::text(QStringLiteral("69%1").arg(i++ % 10000, 11, 10, QLatin1Char('0')))});
    benchmark::DoNotOptimize(rs.text(QStringLiteral("商品名称")));
  }
}
BENCHMARK(BM_LookupGoodsByCode)->Unit(benchmark::kMicrosecond);

void BM_RecordSaleOfFiveLines(benchmark::State& state) {
  Shop shop(100);
  int receipt = 10001;
  for (auto _ : state) {
    Transaction tx(shop.db);
    for (int line = 0; line < 5; ++line) {
      shop.db.execute(QStringLiteral("INSERT INTO 销售数据 (销售小票号, 商品编码, 商品名称, 进货价, 销售价, 销售数量, 操作时间, "
                                     "操作方式) VALUES (?, ?, '商品', 3, 5, 1, '2024-03-05 09:00:00', '销售')"),
                      {SqlValue::integer(receipt), SqlValue::text(QStringLiteral("69%1").arg(line, 11, 10, QLatin1Char('0')))});
      shop.db.execute(QStringLiteral("UPDATE 库存管理 SET 库存数量=库存数量-1 WHERE 商品编码=?"),
                      {SqlValue::text(QStringLiteral("69%1").arg(line, 11, 10, QLatin1Char('0')))});
    }
    // The counter takes the number just used and then receipt moves on, so each iteration writes
    // under a new receipt number, starting at 10001.
    shop.db.execute(QStringLiteral("UPDATE 销售小票号 SET 销售小票号=?"), {SqlValue::integer(receipt++)});
    tx.commit();
  }
}
BENCHMARK(BM_RecordSaleOfFiveLines)->Unit(benchmark::kMillisecond);

void BM_PasswordCheck(benchmark::State& state) {
  // The hash is made once, outside the loop; only verification is timed.
  const QString hash = HashPassword(QStringLiteral("tovuk"));
  for (auto _ : state) benchmark::DoNotOptimize(VerifyPassword(QStringLiteral("tovuk"), hash));
}
BENCHMARK(BM_PasswordCheck)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
