#pragma once
// The ten tables of the data file, their column rules and the seed rows of a new file.

#include <QString>
#include <vector>

class Database;

enum class ColumnType { AutoNumber, Long, Single, DateTime, YesNo, Text, Memo };

struct ColumnDef {
  const char* name;
  ColumnType type;
  int size = 0;  // characters, for Text
};

struct TableDef {
  const char* name;
  std::vector<ColumnDef> columns;
  std::vector<const char*> extraIndexes;  // plain (not unique) indexes besides the key's
};

const std::vector<TableDef>& Tables();

// CREATE TABLE statement of one table, with the CHECKs that enforce its column rules.
QString CreateTableSql(const TableDef& table);

// Creates the tables, indexes and seed rows in an empty database, in one transaction.
// `adminPasswordHash` is the stored form of the seed administrator's password.
bool CreateSchema(Database& db, const QString& adminPasswordHash);
