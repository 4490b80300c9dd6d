// Builds the data file of a busy shop after ten years of trade: 100,000 goods, 5,000 members,
// about 2,000,000 sale lines in 670,000 receipts, 50,000 transfers, 50,000 recharges and
// 20,000 redemptions (at scale 1), dated from 2016-12-01 to 2026-11-30. The file is made by the
// program's own data layer (schema, seed rows, key of the default settings), so the program
// opens it as its own; the same scale always gives the same rows.
//
//   make_shop_data OUT_FILE [--scale F]
//
// The file is built under a temporary name beside OUT_FILE and renamed into place when done.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <queue>
#include <string>
#include <unordered_set>
#include <vector>

#include "data/data_file.h"
#include "data/database.h"
#include "data/password_hash.h"
#include "platform/settings.h"
#include "pos/cart.h"
#include "runtime/conversions.h"

namespace {

// ---- deterministic randomness ---------------------------------------------------------------

class Random {
 public:
  // The seed fixes the whole sequence, so the same seed always yields the same draws.
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // Each call moves the state on by a fixed odd increment and scrambles it with xor-shifts and
  // multiplies; the output depends only on the seed and the number of earlier calls.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Keeps the top 53 bits and scales by 2^-53, giving a double in [0, 1) on a grid of even steps.
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  // n must be positive; the result is in 0..n-1 by plain remainder.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  // Inclusive at both ends: between(8*3600, 21*3600+3599) gives 28800 to 79199, that is 08:00:00
  // to 21:59:59.
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  bool chance(double p) { return unit() < p; }
  template <typename T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(static_cast<int>(N))];
  }
  // Index into weights (which need not sum to 1).
  template <std::size_t N>
  int weighted(const double (&weights)[N]) {
    double total = 0;
    for (double w : weights) total += w;
    // Subtracts each weight in turn until the draw falls inside one: with {0.88, 0.09, 0.03} and u
    // = 0.95, 0.95 is not below 0.88, leaving 0.07, which is below 0.09, so index 1.
    double u = unit() * total;
    for (std::size_t i = 0; i < N; ++i) {
      if (u < weights[i]) return static_cast<int>(i);
      u -= weights[i];
    }
    // Reached only if rounding leaves u at or above the last weight; the last index takes it.
    return static_cast<int>(N - 1);
  }

 private:
  std::uint64_t state_;
};

// ---- words --------------------------------------------------------------------------------

const char* const Brands[] = {"岚山", "禾润", "舟泰", "金穗", "福满", "鑫源", "康乐", "绿野", "晨曦", "华农",
                              "嘉禾", "顺意", "佳美", "润泽", "天禾", "宏达", "百味", "优品", "雅洁", "清源",
                              "丰收", "乐享", "鲜语", "恒顺", "南山", "北岭", "东湖", "西岚", "瑞丰", "美滋"};
const char* const Variants[] = {"原味", "香辣", "麻辣", "番茄", "草莓", "柠檬", "低糖", "无糖", "经典", "加大",
                                "家庭装", "精选", "特级", "清香", "浓香", "五香", "椒盐", "蜂蜜", "奶香", "果味"};
struct Product {
  const char* name;
  int basePrice;  // typical list price in yuan
  // Exactly four per product; insertGoods picks one with a value taken modulo 4.
  const char* specs[4];
};
const Product Products[] = {
    {"矿泉水", 2, {"550ml", "350ml", "1.5L", "4L"}},      {"纯净水", 2, {"550ml", "596ml", "1.5L", "5L"}},
    {"绿茶", 4, {"500ml", "1L", "250ml", "500ml×15"}},    {"冰红茶", 4, {"500ml", "1L", "250ml", "500ml×15"}},
    {"橙汁", 6, {"450ml", "1L", "2L", "300ml×6"}},        {"汽水", 3, {"330ml", "600ml", "2L", "330ml×24"}},
    {"椰汁", 5, {"245ml", "1L", "245ml×10", "1.25L"}},    {"酸梅汤", 4, {"500ml", "1L", "330ml", "2L"}},
    {"薯片", 7, {"70g", "104g", "40g", "150g"}},          {"饼干", 8, {"100g", "200g", "500g", "1kg"}},
    {"巧克力", 12, {"43g", "100g", "252g", "500g"}},      {"瓜子", 9, {"160g", "260g", "500g", "1kg"}},
    {"牛肉干", 25, {"100g", "200g", "52g", "400g"}},      {"果冻", 10, {"150g", "360g", "600g", "1kg"}},
    {"辣条", 3, {"30g", "65g", "102g", "260g"}},          {"方便面", 4, {"100g", "120g", "5连包", "24袋"}},
    {"纯牛奶", 4, {"250ml", "1L", "250ml×12", "250ml×24"}}, {"酸奶", 6, {"200g", "100g×8", "1kg", "450g"}},
    {"奶粉", 120, {"400g", "800g", "900g", "1.2kg"}},     {"大米", 45, {"5kg", "10kg", "2.5kg", "25kg"}},
    {"面粉", 25, {"2.5kg", "5kg", "1kg", "10kg"}},        {"花生油", 80, {"1.8L", "5L", "900ml", "4L"}},
    {"挂面", 6, {"500g", "1kg", "800g", "2kg"}},          {"酱油", 9, {"500ml", "1.28L", "800ml", "1.9L"}},
    {"陈醋", 8, {"500ml", "420ml", "800ml", "1.75L"}},    {"食盐", 3, {"400g", "350g", "500g", "1kg"}},
    {"鸡精", 9, {"200g", "454g", "100g", "1kg"}},         {"白糖", 8, {"400g", "500g", "1kg", "2.5kg"}},
    {"洗衣粉", 18, {"1.2kg", "2kg", "508g", "3kg"}},      {"洗衣液", 35, {"2kg", "3kg", "1kg", "500g"}},
    {"洗发水", 45, {"400ml", "750ml", "200ml", "1L"}},    {"沐浴露", 39, {"400ml", "750ml", "1L", "200ml"}},
    {"牙膏", 12, {"120g", "180g", "90g", "220g×2"}},      {"牙刷", 9, {"单支", "2支装", "3支装", "家庭装4支"}},
    {"香皂", 5, {"115g", "125g×3", "100g", "90g×4"}},     {"抽纸", 15, {"3包", "6包", "10包", "24包"}},
    {"卷纸", 25, {"10卷", "12卷", "27卷", "4卷"}},         {"湿巾", 6, {"10片", "80片", "80片×3", "20片"}},
    {"啤酒", 4, {"500ml", "330ml", "500ml×12", "330ml×24"}}, {"白酒", 68, {"500ml", "250ml", "125ml", "450ml×6"}},
    {"黄酒", 15, {"500ml", "1.5L", "2.5L", "600ml"}},     {"笔记本", 5, {"A5", "B5", "A4", "16K"}},
    {"中性笔", 2, {"0.5mm", "0.38mm", "0.5mm×12", "0.7mm"}}, {"电池", 10, {"5号2粒", "7号2粒", "5号4粒", "7号4粒"}},
    {"保鲜膜", 12, {"30m", "50m", "100m", "20m"}},        {"垃圾袋", 10, {"30只", "100只", "50只×3", "20只"}},
    {"火腿肠", 2, {"30g", "45g", "60g×8", "240g"}},       {"午餐肉", 15, {"340g", "198g", "150g", "1kg"}},
    {"咖啡", 35, {"18g×15", "100g", "250g", "30条"}},     {"茶叶", 58, {"100g", "250g", "50g", "500g"}},
    {"蜂蜜", 40, {"500g", "250g", "1kg", "380g"}},        {"坚果", 30, {"150g", "25g×7", "500g", "750g"}},
    {"面包", 6, {"100g", "400g", "200g", "6个装"}},        {"蛋糕", 12, {"200g", "500g", "1kg", "6枚"}},
    {"冰淇淋", 5, {"75g", "90g", "400g", "1L"}},          {"速冻水饺", 22, {"500g", "1kg", "600g", "1.5kg"}},
    {"汤圆", 12, {"400g", "500g", "1kg", "200g"}},        {"鸡蛋", 15, {"10枚", "15枚", "30枚", "6枚"}},
    {"猫粮", 45, {"1.5kg", "500g", "2.5kg", "10kg"}},     {"雨伞", 35, {"三折", "长柄", "二折", "自动"}},
};
const char* const Surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱",
                                "胡", "郭", "何", "高", "林", "罗", "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯",
                                "邓", "曹", "彭", "曾", "肖", "田", "董", "袁", "潘", "于", "蒋", "蔡", "余", "杜"};
const char* const GivenNames[] = {"伟", "芳", "娜", "秀英", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳",
                                  "杰", "娟", "涛", "明", "超", "秀兰", "霞", "平", "刚", "桂英", "文", "华", "红",
                                  "建国", "志强", "晓燕", "海燕", "春梅", "国庆", "子涵", "浩然", "欣怡", "梓萱",
                                  "宇轩", "雨桐", "一诺", "思远", "佳怡", "俊杰"};
const char* const Remarks[] = {"老顾客", "VIP", "送货上门", "附近小区", "只收现金", "生日送礼", "企业客户", "常买牛奶"};
const char* const PaymentMethods[] = {"现金支付", "微信支付", "支付宝支付", "其他支付"};
// Weights line up by index with PaymentMethods; TransferWeights lines up with TransferReasons the
// same way.
const double PaymentWeights[] = {0.35, 0.35, 0.25, 0.05};
const char* const TransferReasons[] = {"差异出库", "调拨出库", "其他原因"};
const double TransferWeights[] = {0.5, 0.35, 0.15};
// insertDiscountPresets pairs each rate by index with one of five remarks; makeReceipt hands a
// drawn rate to the cart's discount calculation.
const char* const DiscountRates[] = {"9.5", "9", "8.8", "8.5", "8"};
// Lines per receipt, 1 to 10: about 2.98 on average.
const double LinesPerReceipt[] = {0.32, 0.22, 0.15, 0.10, 0.07, 0.05, 0.04, 0.025, 0.015, 0.01};

struct Staff {
  const char* account;
  const char* name;
};
// The first two accounts get the wider permissions in insertStaff; the daily rota in insertTrade
// cycles through all six.
const Staff StaffMembers[] = {{"1001", "王丽"}, {"1002", "李娜"}, {"1003", "张伟"},
                              {"1004", "刘洋"}, {"1005", "陈静"}, {"1006", "赵敏"}};

std::string utf8(const QString& text) { return text.toStdString(); }

// ---- what is generated --------------------------------------------------------------------

struct Goods {
  std::string code, name;
  int purchase = 0, price = 0;
  bool points = false;  // 积分 goods are redeemed, never sold
};

struct Member {
  std::string card, name;
  // Running balance kept while trade is generated: raised by purchases and recharges, lowered by
  // redemptions, and written to the table only at the end.
  double points = 0;
};

// A moment as seconds since the first day at midnight.
struct Day {
  QDate date;
  std::string prefix;  // "YYYY-MM-DD "
};

// second counts from midnight: 30600 gives 08:30:00, and values up to 86399 stay within the day.
std::string timeText(const Day& day, int second) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", second / 3600, second / 60 % 60, second % 60);
  return day.prefix + buf;
}

int ean13CheckDigit(const char* twelve) {
  int sum = 0;
  // Digits at even positions weigh 1 and at odd positions 3; the check digit tops the sum up to a
  // multiple of ten, so a sum of 87 gives 3 and a sum of 90 gives 0.
  for (int i = 0; i < 12; ++i) sum += (twelve[i] - '0') * (i % 2 ? 3 : 1);
  return (10 - sum % 10) % 10;
}

// ---- the database side --------------------------------------------------------------------

class Statement {
 public:
  // Prepared once, then bound and run once per row; any failure ends the process.
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) fail("prepare");
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement& text(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so temporaries such as utf8(...) results may
    // be destroyed right after the call.
    sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& integer(int i, qint64 v) {
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  Statement& real(int i, double v) {
    sqlite3_bind_double(stmt_, i, v);
    return *this;
  }
  Statement& null(int i) {
    sqlite3_bind_null(stmt_, i);
    return *this;
  }
  void run() {
    // Each run must finish the statement with SQLITE_DONE; reset and cleared bindings ready it for
    // the next row, and any parameter not bound again runs as NULL, which writeSale relies on for
    // the member columns of receipts without a member.
    if (sqlite3_step(stmt_) != SQLITE_DONE) fail("insert");
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

 private:
  // Exits without rolling back; the half-built file stays under its temporary name and OUT_FILE is
  // not touched.
  [[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "make_shop_data: %s failed: %s\n", what, sqlite3_errmsg(db_));
    std::exit(1);
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Runs SQL that returns no rows; on error prints the statement and SQLite's message, then exits
// with status 1.
void exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "make_shop_data: %s: %s\n", sql, error ? error : "?");
    std::exit(1);
  }
}

class ShopBuilder {
 public:
  // All randomness of the build comes from this one generator, so any change to the order or
  // number of draws changes every row that follows it.
  ShopBuilder(sqlite3* db, double scale) : db_(db), scale_(scale), random_(20161201) {}

  // Order matters: days come first because staff, goods and trade times use them; goods and
  // members must exist before trade picks from them; points are written last, after trade has
  // built them up in memory.
  void build() {
    makeDays();
    insertStaff();
    insertDiscountPresets();
    insertGoods();
    insertMembers();
    insertTrade();
    updateMemberPoints();
  }

  qint64 saleLines() const { return saleLines_; }
  qint64 receipts() const { return receipts_; }

 private:
  // Never below 1: scale 0.001 gives 100 goods, 5 members, 670 receipts and 50 transfers, and a
  // count that would round to 0 still yields one row.
  int scaled(double count) const { return std::max(1, static_cast<int>(std::llround(count * scale_))); }

  void makeDays() {
    // Both ends inclusive: 3652 days, each with its date text and a trailing space ready for a
    // time.
    const QDate first(2016, 12, 1), last(2026, 11, 30);
    for (QDate d = first; d <= last; d = d.addDays(1))
      days_.push_back({d, utf8(d.toString(QStringLiteral("yyyy-MM-dd "))) });
  }

  // A random moment of the ten years, for rows that carry a time outside the trade.
  std::string anyTime() {
    const Day& day = days_[random_.below(static_cast<int>(days_.size()))];
    // Day and time are drawn separately, the time within 08:00:00 to 21:59:59.
    return timeText(day, random_.between(8 * 3600, 21 * 3600 + 3599));
  }

  void insertStaff() {
    // Each account's first password is its number; the shop changes them in the staff window.
    Statement insert(db_,
                     "INSERT INTO 登录数据 (账号, 密码, 员工姓名, 是否管理员, 新增修改库存, 查询库存, 调拨出库, 进货价, "
                     "利润查看, 查询销售, 零售退货, 商品折扣, 新建会员, 查看会员, 会员积分充值, 积分兑换, 查看会员积分充值, "
                     "创建时间) VALUES (?, ?, ?, 0, ?, 1, ?, ?, 0, 1, ?, 0, 1, 1, 1, 1, 1, ?)");
    for (std::size_t i = 0; i < std::size(StaffMembers); ++i) {
      const Staff& s = StaffMembers[i];
      // Accounts 1001 and 1002 get 1 in the four permission columns bound from senior, the rest
      // get 0; the permissions fixed in the SQL are the same for every account.
      const bool senior = i < 2;
      insert.text(1, s.account)
          .text(2, utf8(HashPassword(QString::fromUtf8(s.account))))
          .text(3, s.name)
          .integer(4, senior)
          .integer(5, senior)
          .integer(6, senior)
          .integer(7, senior)
          .text(8, days_.front().prefix + "09:00:00");
      insert.run();
    }
  }

  void insertDiscountPresets() {
    Statement insert(db_, "INSERT INTO 优惠折扣 (优惠折扣, 备注) VALUES (?, ?)");
    // Five remarks for five rates; the loop bound comes from DiscountRates, so both arrays must
    // keep the same length.
    const char* const remarks[] = {"会员日", "店庆", "清仓", "节假日", "临期商品"};
    for (std::size_t i = 0; i < std::size(DiscountRates); ++i) {
      insert.text(1, DiscountRates[i]).text(2, remarks[i]);
      insert.run();
    }
  }

  void insertGoods() {
    const int count = scaled(100000);
    Statement insert(db_,
                     "INSERT INTO 库存管理 (商品编码, 商品名称, 进货价, 销售价, 库存数量, 是否虚拟编码, 商品属性, 最新更新时间) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // Holds every code issued so far; a clash draws a new code.
    std::unordered_set<std::string> codes;
    const int variants = static_cast<int>(std::size(Variants)), brands = static_cast<int>(std::size(Brands)),
              products = static_cast<int>(std::size(Products));
    // 30 brands × 20 variants × 60 products × 4 specs = 144000 names, more than the 100000 goods
    // at scale 1.
    const qint64 combinations = static_cast<qint64>(brands) * variants * products * 4;
    goods_.reserve(count);
    for (int i = 0; i < count; ++i) {
      Goods g;
      // About 4 goods in 100 get eight-digit codes starting with 2; the rest get thirteen-digit
      // EAN-13 codes starting with 69.
      const bool isVirtual = random_.chance(0.04);
      do {
        char code[16];
        if (isVirtual) {
          // Shop-made codes for loose goods weighed at the counter.
          std::snprintf(code, sizeof code, "2%07d", random_.below(10000000));
        } else {
          std::snprintf(code, sizeof code, "69%05d%05d", random_.below(100000), random_.below(100000));
          // snprintf wrote 12 digits and a terminator at index 12; the check digit replaces that
          // terminator and a new one goes at 13.
          code[12] = static_cast<char>('0' + ean13CheckDigit(code));
          code[13] = 0;
        }
        g.code = code;
      } while (!codes.insert(g.code).second);

      // Every combination once before any repeats (a step coprime with the count).
      const qint64 k = (static_cast<qint64>(i) * 7919) % combinations;
      // k is split into mixed-radix digits: product k%60, variant k/60%20, brand k/1200%30, spec
      // k/36000%4; for i = 1, k = 7919 gives product 59, variant 11, brand 6 and spec 0.
      const Product& p = Products[k % products];
      const char* variant = Variants[k / products % variants];
      const char* brand = Brands[k / products / variants % brands];
      const char* spec = p.specs[k / products / variants / brands % 4];
      g.name = std::string(brand) + variant + p.name + " " + spec;
      // From i = 144000 on (scale above 1.44) names come round again and the suffix keeps them
      // apart: i = 144000 gets (2).
      if (i >= combinations) g.name += "(" + std::to_string(i / combinations + 1) + ")";

      // factor is e^((u-0.5)·1.6), about 0.45 to 2.23 times the base price; a base of 4 gives
      // prices from 2 to 9.
      const double factor = std::exp((random_.unit() - 0.5) * 1.6);
      g.price = std::max(1, static_cast<int>(std::lround(p.basePrice * factor)));
      // Cost is 60% to just under 85% of the price, rounded and at least 1: a price of 10 gives 6
      // to 8.
      g.purchase = std::max(1, static_cast<int>(std::lround(g.price * (0.6 + 0.25 * random_.unit()))));
      if (g.purchase > g.price) g.purchase = g.price;
      // Indices 0, 1 and 2 become 正常, 特价 and 积分 (88, 9 and 3 in 100); only 积分 goods go to
      // pointsGoods_, and their price is stored multiplied by ten.
      const int attribute = random_.weighted({0.88, 0.09, 0.03});
      g.points = attribute == 2;
      if (g.points) g.price = g.price * 10;  // points per unit
      // Stock starts in 0..300; the later draws override it, so about 10% of goods end at 0 and
      // about 2% below zero, down to -12.
      int stock = random_.between(0, 300);
      if (random_.chance(0.10)) stock = 0;
      if (random_.chance(0.02)) stock = -random_.between(1, 12);

      insert.text(1, g.code)
          .text(2, g.name)
          .integer(3, g.purchase)
          .integer(4, g.price)
          .integer(5, stock)
          .integer(6, isVirtual ? 1 : 0)
          .text(7, attribute == 0 ? "正常" : attribute == 1 ? "特价" : "积分")
          .text(8, anyTime());
      insert.run();
      (g.points ? pointsGoods_ : saleGoods_).push_back(static_cast<int>(goods_.size()));
      // The index pushed just above is goods_.size() before this push, which is the position g
      // takes here; swapping the two lines would shift every index by one.
      goods_.push_back(std::move(g));
    }
  }

  void insertMembers() {
    const int count = scaled(5000);
    Statement insert(db_, "INSERT INTO 会员信息 (会员卡号, 会员姓名, 会员生日, 备注) VALUES (?, ?, ?, ?)");
    std::unordered_set<std::string> cards;
    const int prefixes[] = {130, 131, 132, 133, 135, 136, 137, 138, 139, 150, 151, 152, 155, 158, 159, 186, 187, 188, 189};
    for (int i = 0; i < count; ++i) {
      Member m;
      do {
        char card[16];
        // Each card is one of the listed three-digit prefixes followed by eight digits, eleven
        // digits in all, redrawn until no earlier member has it.
        std::snprintf(card, sizeof card, "%d%08d", random_.pick(prefixes), random_.below(100000000));
        m.card = card;
      } while (!cards.insert(m.card).second);
      m.name = std::string(random_.pick(Surnames)) + random_.pick(GivenNames);
      // Birthdays fall from 1950-01-01 up to 19999 days later and are stored with a 00:00:00 time.
      const QDate birthday = QDate(1950, 1, 1).addDays(random_.below(20000));
      insert.text(1, m.card)
          .text(2, m.name)
          .text(3, utf8(birthday.toString(QStringLiteral("yyyy-MM-dd"))) + " 00:00:00")
          .text(4, random_.chance(0.15) ? std::string(random_.pick(Remarks)) : std::string());
      insert.run();
      members_.push_back(std::move(m));
    }
  }

  // How many of `total` events fall on each day: busier at weekends, growing over the years.
  std::vector<int> perDay(int total) {
    std::vector<double> weights;
    double sum = 0;
    for (std::size_t i = 0; i < days_.size(); ++i) {
      // The weight grows linearly from 1.0 on the first day towards 1.5 on the last, and Saturdays
      // and Sundays (dayOfWeek 6 and 7) get 30% more.
      double w = 1.0 + 0.5 * static_cast<double>(i) / static_cast<double>(days_.size());
      if (days_[i].date.dayOfWeek() >= 6) w *= 1.3;
      weights.push_back(w);
      sum += w;
    }
    std::vector<int> counts;
    double carried = 0;
    int given = 0;
    for (double w : weights) {
      // Rounding the running total instead of each day keeps the counts summing to total: 10 over
      // three equal days gives running values 3.33, 6.67 and 10, rounded 3, 7 and 10, so counts 3,
      // 4 and 3.
      carried += total * w / sum;
      const int upTo = static_cast<int>(std::llround(carried));
      counts.push_back(upTo - given);
      given = upTo;
    }
    return counts;
  }

  int popularGoods() {
    // A few goods sell most: the square of a uniform number favours the low ranks.
    const double u = random_.unit();
    // Cubing skews draws toward 0: every u below 0.5, half of all draws, puts rank in the lowest
    // eighth of saleGoods_.
    const int rank = static_cast<int>(u * u * u * static_cast<double>(saleGoods_.size()));
    // Multiplying by 7919 modulo the size scatters the favoured ranks across the list, so the
    // bestsellers are not simply the first goods inserted.
    return saleGoods_[static_cast<std::size_t>(rank * 7919LL % static_cast<qint64>(saleGoods_.size()))];
  }

  struct SaleRow {
    std::string code, name;
    int cost = 0, amount = 0, quantity = 0;
    double discount = 0, profit = 0;
  };
  struct Receipt {
    int number = 0;
    // -1 means no member; any other value is an index into members_.
    int member = -1;
    const char* seller = nullptr;
    const char* method = nullptr;
    std::vector<SaleRow> rows;
  };
  struct PendingReturn {
    std::size_t day;
    int second;
    Receipt receipt;
    // Orders by day, then by second; with std::greater the queue's top is the earliest pending
    // return.
    bool operator>(const PendingReturn& o) const { return day != o.day ? day > o.day : second > o.second; }
  };

  void insertTrade() {
    Statement sale(db_,
                   "INSERT INTO 销售数据 (销售小票号, 商品编码, 商品名称, 进货价, 销售价, 折扣金额, 折扣文本, 销售数量, 利润, "
                   "会员卡号, 会员姓名, 销售员, 支付方式, 操作时间, 操作方式, 零售退货) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Statement transfer(db_,
                       "INSERT INTO 调拨出库 (商品编码, 商品名称, 出库数量, 出库原因, 操作时间) VALUES (?, ?, ?, ?, ?)");
    Statement recharge(db_,
                       "INSERT INTO 会员积分充值 (会员卡号, 会员姓名, 充值数量, 操作员, 操作时间) VALUES (?, ?, ?, ?, ?)");
    Statement redemption(db_,
                         "INSERT INTO 会员兑换 (商品编码, 商品名称, 兑换积分, 兑换数量, 会员卡号, 会员姓名, 操作人, 操作时间) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");

    // Each list holds one count per day, summing to its scaled total.
    const std::vector<int> receiptsPerDay = perDay(scaled(670000));
    const std::vector<int> transfersPerDay = perDay(scaled(50000));
    const std::vector<int> rechargesPerDay = perDay(scaled(50000));
    const std::vector<int> redemptionsPerDay = perDay(scaled(20000));
    std::priority_queue<PendingReturn, std::vector<PendingReturn>, std::greater<>> returns;
    // Pre-incremented for each sale, so the first receipt is 10001; the final value goes to the
    // counter table.
    int receiptNumber = 10000;

    enum Kind { SaleEvent, TransferEvent, RechargeEvent, RedemptionEvent };
    struct Event {
      int second;
      Kind kind;
    };
    std::vector<Event> events;
    // Members redeem soon after a recharge; a redemption waits until one has the points.
    std::vector<int> recentRechargers(200, -1);
    std::size_t rechargeCount = 0;
    // Redemption events still waiting to be paid; they carry over to later events and days, and
    // any still waiting at the end are never written.
    int redemptionsDue = 0;

    auto writeReturn = [&](const PendingReturn& r) {
      // A return rewrites every line of the original receipt with the same number, member, seller
      // and payment method, at the return's own time.
      const std::string when = timeText(days_[r.day], r.second);
      const Receipt& receipt = r.receipt;
      for (const SaleRow& row : receipt.rows) {
        sale.integer(1, receipt.number).text(2, row.code).text(3, row.name);
        // A return negates the listed texts' whole parts.
        sale.integer(4, -row.cost).integer(5, -row.amount).real(6, -std::trunc(row.discount)).null(7);
        // Discount and profit are cut toward zero before the sign flip, so a discount of 1.5 is
        // written as -1; column 7 is NULL here, where a sale writes an empty text.
        sale.integer(8, -row.quantity).real(9, -std::trunc(row.profit));
        if (receipt.member >= 0)
          sale.text(10, members_[receipt.member].card).text(11, members_[receipt.member].name);
        // Column 16 marks the line as a return with 1, against 0 on sales.
        sale.text(12, receipt.seller).text(13, receipt.method).text(14, when).text(15, "退货").integer(16, 1);
        sale.run();
        ++saleLines_;
      }
    };

    for (std::size_t d = 0; d < days_.size(); ++d) {
      const Day& day = days_[d];
      // Each day builds its own event list: every event of the day gets a random time in 08:00:00
      // to 21:59:59, then all are sorted by time.
      events.clear();
      auto add = [&](int count, Kind kind) {
        for (int i = 0; i < count; ++i) events.push_back({random_.between(8 * 3600, 21 * 3600 + 3599), kind});
      };
      add(receiptsPerDay[d], SaleEvent);
      add(transfersPerDay[d], TransferEvent);
      add(rechargesPerDay[d], RechargeEvent);
      add(redemptionsPerDay[d], RedemptionEvent);
      std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.second < b.second; });
      // Two cashiers a day, taking turns at noon.
      const Staff& morning = StaffMembers[d % std::size(StaffMembers)];
      // Day d puts account d mod 6 on before 14:00 and the one three places further on after, so
      // no one works both halves of a day.
      const Staff& afternoon = StaffMembers[(d + 3) % std::size(StaffMembers)];

      for (const Event& e : events) {
        // Before each event, every return due at or before its time is written, including any left
        // from earlier days, so lines are written in order of time.
        while (!returns.empty() && (returns.top().day < d || (returns.top().day == d && returns.top().second <= e.second))) {
          writeReturn(returns.top());
          returns.pop();
        }
        const std::string when = timeText(day, e.second);
        const Staff& onDuty = e.second < 14 * 3600 ? morning : afternoon;
        switch (e.kind) {
          case SaleEvent: {
            Receipt r = makeReceipt(++receiptNumber, onDuty);
            writeSale(sale, r, when);
            // About 4 receipts in 1000 are returned, on the same day or up to three days later;
            // same-day returns come 5 minutes to 2 hours after the sale and never past 23:59:59,
            // later ones fall between 08:00:00 and 21:00:00, and a day past the end is pulled back
            // to the last day.
            if (random_.chance(0.004)) {
              std::size_t returnDay = d + static_cast<std::size_t>(random_.below(4));
              int second = returnDay == d ? std::min(e.second + random_.between(300, 7200), 86399)
                                          : random_.between(8 * 3600, 21 * 3600);
              if (returnDay >= days_.size()) returnDay = days_.size() - 1;
              returns.push({returnDay, second, std::move(r)});
            }
            break;
          }
          case TransferEvent: {
            const Goods& g = goods_[popularGoods()];
            transfer.text(1, g.code).text(2, nameFor50(g.name)).integer(3, random_.between(1, 24));
            transfer.text(4, TransferReasons[random_.weighted(TransferWeights)]).text(5, when);
            transfer.run();
            break;
          }
          case RechargeEvent: {
            // Any member may recharge; the amount goes straight onto their running points.
            Member& m = members_[random_.below(static_cast<int>(members_.size()))];
            const double amounts[] = {50, 100, 200, 300, 500, 1000, 88.5, 12.25};
            const double amount = random_.pick(amounts);
            // Balances are rounded to float precision after each change, as in writeSale and
            // redeem.
            m.points = static_cast<float>(m.points + amount);
            recharge.text(1, m.card).text(2, m.name).real(3, amount).text(4, onDuty.name).text(5, when);
            recharge.run();
            // The member's index is the pointer's distance from the start of members_; the ring
            // slot is the running recharge count modulo 200.
            recentRechargers[rechargeCount++ % recentRechargers.size()] = static_cast<int>(&m - members_.data());
            // Redemptions waiting for a member with enough points.
            while (redemptionsDue > 0 && redeem(redemption, recentRechargers, rechargeCount, onDuty, when)) --redemptionsDue;
            break;
          }
          case RedemptionEvent: {
            // A redemption event only raises the count due; it is written now if a recent
            // recharger can pay, otherwise at a later recharge or redemption event.
            ++redemptionsDue;
            while (redemptionsDue > 0 && redeem(redemption, recentRechargers, rechargeCount, onDuty, when)) --redemptionsDue;
            break;
          }
        }
      }
    }
    // Returns due after the last event of the last day are written here.
    while (!returns.empty()) {
      writeReturn(returns.top());
      returns.pop();
    }
    // The counter row is set to the last receipt number issued.
    Statement counter(db_, "UPDATE 销售小票号 SET 销售小票号=? WHERE ID=1");
    counter.integer(1, receiptNumber);
    counter.run();
  }

  // One redemption by a member who recharged lately and has the points; false when none has.
  bool redeem(Statement& redemption, const std::vector<int>& recent, std::size_t known, const Staff& onDuty,
              const std::string& when) {
    // With no points goods, which small scales can give since each good is 积分 with chance 3 in
    // 100, or with no recharge yet, nothing can be redeemed.
    if (pointsGoods_.empty() || known == 0) return false;
    const Goods& g = goods_[pointsGoods_[random_.below(static_cast<int>(pointsGoods_.size()))]];
    const int quantity = random_.chance(0.85) ? 1 : random_.between(2, 3);
    const double needed = static_cast<double>(g.price) * quantity;
    // Until 200 recharges have happened only the first known slots are filled, so draws stay among
    // them and never hit -1.
    const int pool = static_cast<int>(std::min(known, recent.size()));
    // Up to 20 random recent rechargers are tried; the first holding at least price × quantity
    // pays, so a price of 80 bought twice needs 160.
    for (int attempt = 0; attempt < 20; ++attempt) {
      Member& m = members_[recent[random_.below(pool)]];
      if (m.points < needed) continue;
      m.points = static_cast<float>(m.points - needed);
      // Column 3 gets the per-unit points price; the member is charged that times the quantity.
      redemption.text(1, g.code).text(2, nameFor50(g.name)).integer(3, g.price).integer(4, quantity);
      redemption.text(5, m.card).text(6, m.name).text(7, onDuty.name).text(8, when);
      redemption.run();
      ++redemptions_;
      return true;
    }
    return false;
  }

  static std::string nameFor50(const std::string& name) {
    // Names on sale, transfer and redemption rows go through TextLeftChars with 50; goods rows
    // keep the full name.
    return utf8(TextLeftChars(QString::fromStdString(name), 50));
  }

  Receipt makeReceipt(int number, const Staff& onDuty) {
    Receipt r;
    r.number = number;
    // 3 receipts in 100 name 系统管理员 as seller instead of the cashier on duty.
    r.seller = random_.chance(0.03) ? "系统管理员" : onDuty.name;
    r.method = PaymentMethods[random_.weighted(PaymentWeights)];
    if (random_.chance(0.35)) r.member = random_.below(static_cast<int>(members_.size()));
    // weighted gives 0 to 9, so 1 to 10 lines.
    const int lines = random_.weighted(LinesPerReceipt) + 1;
    for (int i = 0; i < lines; ++i) {
      const Goods& g = goods_[popularGoods()];
      SaleRow row;
      row.code = g.code;
      row.name = nameFor50(g.name);
      // Quantity is 1 with chance 75%, 2 with 15% (0.25 × 0.6) and 3 to 6 with 10%.
      row.quantity = random_.chance(0.75) ? 1 : random_.chance(0.6) ? 2 : random_.between(3, 6);
      // One line in 20 sells 1 to 3 yuan above the list price; amount and cost are that line's
      // unit value times quantity.
      const int unitPrice = random_.chance(0.95) ? g.price : g.price + random_.between(1, 3);
      row.amount = unitPrice * row.quantity;
      row.cost = g.purchase * row.quantity;
      // 8 lines in 100 get a discount from cartLineAmounts, given the unit price, quantity and a
      // rate drawn from DiscountRates; the rest keep a discount of 0.
      if (random_.chance(0.08)) {
        // The discount a picked rate gives, worked as the cart works it.
        const CartLineAmounts amounts =
            cartLineAmounts(CartLineKind::WholeNumber, QString::number(unitPrice), QString::number(row.quantity),
                            QString::fromLatin1(random_.pick(DiscountRates)));
        row.discount = TextToFloat(amounts.discount);
      }
      // Amount less cost less discount, at float precision: amount 10, cost 7 and discount 0.5
      // give 2.5.
      row.profit = static_cast<float>(row.amount - row.cost - row.discount);
      r.rows.push_back(std::move(row));
    }
    return r;
  }

  void writeSale(Statement& sale, const Receipt& r, const std::string& when) {
    double payable = 0;
    for (const SaleRow& row : r.rows) {
      sale.integer(1, r.number).text(2, row.code).text(3, row.name).integer(4, row.cost).integer(5, row.amount);
      // Discount is written at float precision and column 7 as an empty text.
      sale.real(6, static_cast<float>(row.discount)).text(7, "").integer(8, row.quantity).real(9, row.profit);
      if (r.member >= 0) sale.text(10, members_[r.member].card).text(11, members_[r.member].name);
      sale.text(12, r.seller).text(13, r.method).text(14, when).text(15, "销售").integer(16, 0);
      sale.run();
      ++saleLines_;
      // payable adds what was paid for each line: its amount less its discount.
      payable += row.amount - row.discount;
    }
    ++receipts_;
    if (r.member >= 0) {
      Member& m = members_[r.member];
      // Members earn payable / 110 per receipt, passed through RoundNumber with 2: paying 220
      // gives 220 / 110 = 2.
      m.points = static_cast<float>(m.points + RoundNumber(payable / 110.0, 2));
    }
  }

  void updateMemberPoints() {
    // Rows are matched by ID = index + 1, which holds only while 会员信息 IDs start at 1 and follow
    // insertion order.
    Statement update(db_, "UPDATE 会员信息 SET 会员积分=? WHERE ID=?");
    for (std::size_t i = 0; i < members_.size(); ++i) {
      update.real(1, static_cast<float>(members_[i].points)).integer(2, static_cast<qint64>(i) + 1);
      update.run();
    }
  }

  sqlite3* db_;
  double scale_;
  Random random_;
  std::vector<Day> days_;
  std::vector<Goods> goods_;
  std::vector<int> saleGoods_, pointsGoods_;
  std::vector<Member> members_;
  qint64 saleLines_ = 0, receipts_ = 0, redemptions_ = 0;
};

int usage() {
  std::fprintf(stderr, "usage: make_shop_data OUT_FILE [--scale F]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QString out;
  double scale = 1.0;
  for (int i = 1; i < argc; ++i) {
    // --scale takes the next argument; given last with no value it falls through and, since it
    // starts with '-', ends in usage.
    if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
      char* end = nullptr;
      scale = std::strtod(argv[++i], &end);
      // The whole argument must be a number (end on the terminator) above 0 and at most 100;
      // !(scale > 0) also rejects NaN.
      if (!end || *end || !(scale > 0) || scale > 100) return usage();
    } else if (argv[i][0] == '-' || !out.isEmpty()) {
      // Any other option, or a second file name, is a usage error with status 2.
      return usage();
    } else {
      out = QString::fromLocal8Bit(argv[i]);
    }
  }
  if (out.isEmpty()) return usage();

  // The key of a shop that never changed its settings.
  QTemporaryDir noSettings;
  // XDG_CONFIG_HOME is pointed at a new empty directory before AppSettings::load, so no saved
  // settings are found there.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(noSettings.path()));
  const QString key = AppSettings::load().databasePassword;

  const QString temp = out + QStringLiteral(".building");
  // A leftover from an earlier failed run is removed before the new file is created.
  QFile::remove(temp);
  if (!CreateDataFile(temp, key)) {
    std::fprintf(stderr, "make_shop_data: cannot create %s\n", QFile::encodeName(temp).constData());
    return 1;
  }
  qint64 lines = 0, receipts = 0;
  {
    // The connection lives in its own block, so it closes before the check reopens the file and
    // before the rename.
    Database db;
    if (!db.create(temp, key)) {
      std::fprintf(stderr, "make_shop_data: cannot open %s\n", QFile::encodeName(temp).constData());
      return 1;
    }
    sqlite3* h = db.handle();
    // A file nobody else sees yet: no journal, no syncs, a large cache; one transaction.
    exec(h, "PRAGMA journal_mode=OFF");
    exec(h, "PRAGMA synchronous=OFF");
    // A negative cache_size counts KiB: 262144 KiB is 256 MiB.
    exec(h, "PRAGMA cache_size=-262144");
    // Every insert and update of the build runs in this single transaction.
    exec(h, "BEGIN");
    ShopBuilder builder(h, scale);
    builder.build();
    exec(h, "COMMIT");
    // As the program leaves the files it has used.
    exec(h, "PRAGMA journal_mode=WAL");
    lines = builder.saleLines();
    receipts = builder.receipts();
  }
  {
    // The program must open what was built.
    Database check;
    // Opening with the same key and counting sale rows shows the program's own data layer can read
    // the result; on failure the temporary file is removed.
    if (!check.open(temp, key) || !check.query(QStringLiteral("SELECT count(*) FROM 销售数据")).ok()) {
      std::fprintf(stderr, "make_shop_data: the new file does not open: %s\n", qPrintable(check.lastError()));
      QFile::remove(temp);
      return 1;
    }
  }
  // Only a file that passed the check replaces OUT_FILE, by renaming the temporary file onto it.
  if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(out).constData()) != 0) {
    std::fprintf(stderr, "make_shop_data: cannot rename to %s\n", QFile::encodeName(out).constData());
    return 1;
  }
  // Sale lines include return lines, which writeReturn also counts; receipts count sales only.
  std::printf("%s: %lld sale lines in %lld receipts, %lld bytes\n", QFile::encodeName(out).constData(),
              static_cast<long long>(lines), static_cast<long long>(receipts),
              static_cast<long long>(QFileInfo(out).size()));
  return 0;
}
