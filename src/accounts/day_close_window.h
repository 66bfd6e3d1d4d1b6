#pragma once

#include "day_close.h"

#include <QWidget>

class DateRange;
class QTableWidget;

// "日结报表": each operator's day close over a date range, beside the
// shop's total; printed on the roll or exported. Without the function
// "全部员工" an employee sees only their own column.
class THRiJieBaoBiao : public QWidget
{
    Q_OBJECT

public:
    explicit THRiJieBaoBiao(QWidget *parent = nullptr);
    ~THRiJieBaoBiao() override;

Q_SIGNALS:
    // The figures have been read (or the read failed).
    void loaded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load();
    void fillTable();
    void exportSheet();
    void print();
    // The caption of a report column: the operator's name, or "全店合计".
    QString columnCaption(int column) const;
    QString rangeText() const;

    std::unique_ptr<DateRange> m_range;
    QTableWidget *m_table = nullptr;
    DayClose::Report m_report;
    QHash<QString, QString> m_names;
    QString m_from;
    QString m_to;
};
