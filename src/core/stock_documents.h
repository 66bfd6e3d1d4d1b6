#pragma once

#include "money.h"
#include "posting.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

#include <optional>

// A product as a document line takes it.
struct ProductForLine
{
    QString code;
    QString name;
    QString size;
    QString unit;
    Money purchasePrice;    // CP_JinHuoJia
    Money retailPrice;      // CP_XiaoShouJia
    Quantity stock;         // CP_ShuLiang
    QString description;
    Money memberPrice;      // CP_PiFaJia; none reads as zero
    bool weighed = false;   // CP_ChengZhong: sold by weight, prices per kilogram
};

// One product line of a stock document, parsed from what the user typed.
struct DocumentLine
{
    QString code;
    QString name;
    Quantity quantity;
    Money price;
    QString description;

    Money amount() const { return lineAmount(quantity, price); }
};

struct DocumentTotals
{
    Quantity quantity;      // the exact sum; only labels round it
    Money amount;
};

// A stock-in: the lines and the totals panel's boxes.
struct StockIn
{
    QString shownNumber;    // kept unless another document holds it
    QString supplierId;
    Money rate;             // in tenths: 9 pays 90 %
    Money discount;
    Money fees;
    Money tax;
    QString description;
    QString remark;
    QList<DocumentLine> lines;
};

// A stocktake: each line's quantity is the counted stock.
struct Stocktake
{
    QString shownNumber;
    QString description;
    QList<DocumentLine> lines;
};

// The stock documents every stock window writes: lookups by exact code,
// totals and discount arithmetic, and the postings.
namespace StockDocuments {

inline const QString StockInPrefix = QStringLiteral("RK");
inline const QString StocktakePrefix = QStringLiteral("PD");

// The product with exactly this code (the unique index): nothing when there is
// none; *failed is set when the lookup itself failed.
std::optional<ProductForLine> productByCode(const QSqlDatabase &db, const QString &code, bool *failed = nullptr);
// The product a scale prints under this item code (CP_ChengMa).
std::optional<ProductForLine> productByScaleItem(const QSqlDatabase &db, int item, bool *failed = nullptr);

DocumentTotals totals(const QList<DocumentLine> &lines);
// The discount of a rate in tenths (9 pays 90 %): the factor 1 − rate × 0.1
// rounded to two decimals, times the total.
Money discountForRate(Money rate, Money total);
// What is paid after the discount, fees and tax.
Money payable(Money total, Money discount, Money fees, Money tax);

// One transaction: header, per line stock + line + statistics, log entry.
// The number stored comes back in the outcome. Refused before any statement:
// a line or figure below zero, a paid amount of zero or below.
PostingOutcome postStockIn(const QSqlDatabase &db, const StockIn &stockIn);
// One transaction: header, per line stock set to the count + line, log entry.
// A line below zero is refused before any statement.
PostingOutcome postStocktake(const QSqlDatabase &db, const Stocktake &stocktake);

// A stored document's lines in entry order, each with its product's name:
// code, name, size, unit, quantity, price, amount, discount, description, as
// stored; nothing when they cannot be read.
std::optional<QList<QSqlRecord>> documentLines(const QSqlDatabase &db, const QString &number);

// Removes a document's lines, its header and logs it, in one transaction;
// statistics rows, journals and stock stay as they are.
bool deleteDocument(const QSqlDatabase &db, const QString &number);

} // namespace StockDocuments

// The per-operator snapshot of products at or under their low-stock limit.
namespace LowStock {

inline const QString Table = QStringLiteral("GG_GongGongTongJiLinShi_SJB");

enum class Collection { Collected, NoProducts, Failed };

// In one transaction: the operator's previous rows go, the products whose
// limit (missing: 0) is at or above their stock (missing: 0) come in, the log
// entry is written. A failure keeps the previous snapshot.
Collection collect(const QSqlDatabase &db, const QString &operatorId);

} // namespace LowStock
