/*
 * Sets up the company stocktake window on top of the shared DocumentWindow. setup() supplies its
 * name, title, document prefix, close question, product finder options, price column and total
 * label, and the constructor adds a footer with totals, a description and the post and exit
 * buttons. Each scanned or picked product becomes a line that starts from its recorded stock, so
 * the user only edits the counted quantity. SW_TongJiJine refreshes the footer totals from the
 * grid. post checks the lines, asks for confirmation, posts the stocktake, offers the printed
 * sheet and then starts a new document, resetting the totals.
 */
#include "stocktake_window.h"

#include "database.h"
#include "document_grid.h"
#include "messages.h"
#include "print_preparation.h"
#include "shared_routines.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

DocumentWindow::Setup setup()
{
    // The finder searches even when the search text is empty, and it has its own messages for an
    // empty category list and for a failed product load.
    ProductFinder::Options finder;
    finder.categoryEmptyMessage = QStringLiteral("产品类别为空，请添加产品类别");
    finder.categoryErrorMessage = QStringLiteral("产品生成失败");
    finder.searchesWhenEmpty = true;
    return {QStringLiteral("THGongSiKuCunPanDian"),
            QStringLiteral("公司库存盘点"),
            StockDocuments::StocktakePrefix,
            QStringLiteral("是否退出当前公司库存盘点"),
            finder,
            QStringLiteral("进价"),
            QStringLiteral("合计"),
            {DocumentGrid::QuantityColumn}};
}

} // namespace

THGongSiKuCunPanDian::THGongSiKuCunPanDian(QWidget *parent)
    : DocumentWindow(setup(), parent)
{
    grid()->setDigitsOnly();
    finder()->statusLabel()->setObjectName(QStringLiteral("TiShiBar"));
    body()->addWidget(buildFooter());
    // Scanned or picked, a product already counted is selected, not added twice.
    connect(finder(), &ProductFinder::scanned, this, [this](const ProductForLine &p) { addLine(p, true, false); });
    connect(finder(), &ProductFinder::picked, this, [this](const ProductForLine &p) { addLine(p, true, true); });
    resize(1180, 720);
}

QWidget *THGongSiKuCunPanDian::buildFooter()
{
    // These start texts are the same ones post() restores once a new document has begun.
    m_quantity = new QLabel(QStringLiteral("0"));
    m_quantity->setObjectName(QStringLiteral("LShuLiang"));
    m_amount = new QLabel(QStringLiteral("0.00"));
    m_amount->setObjectName(QStringLiteral("LJinE"));
    for (QLabel *label : {m_quantity, m_amount}) {
        label->setMinimumWidth(90);
        label->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    }
    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("MShuoMing"));
    m_description->setFixedHeight(48);
    auto *post = new QPushButton(QStringLiteral("库存修改"));
    post->setObjectName(QStringLiteral("BKuCunXiuGai"));
    connect(post, &QPushButton::clicked, this, &THGongSiKuCunPanDian::post);
    auto *exit = new QPushButton(QStringLiteral("退出"));
    exit->setObjectName(QStringLiteral("BTuiChu"));
    connect(exit, &QPushButton::clicked, this, &THGongSiKuCunPanDian::askToClose);
    auto *panel = new QGroupBox;
    auto *layout = new QGridLayout(panel);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(new QLabel(QStringLiteral("合计数量：")), 0, 0);
    layout->addWidget(m_quantity, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("合计金额：")), 0, 2);
    layout->addWidget(m_amount, 0, 3);
    layout->addWidget(new QLabel(QStringLiteral("说明")), 0, 4);
    layout->addWidget(m_description, 0, 5);
    layout->addWidget(post, 0, 6);
    layout->addWidget(exit, 0, 7);
    // The description is the only stretching column, so it takes any extra width while the totals
    // and buttons keep their size.
    layout->setColumnStretch(5, 1);
    return panel;
}

Quantity THGongSiKuCunPanDian::startQuantity(const ProductForLine &product) const
{
    // A new line starts at the recorded stock, so a row the user leaves unchanged posts the
    // quantity the product already has.
    return product.stock;
}

void THGongSiKuCunPanDian::SW_TongJiJine()
{
    // When the grid gives no sums, the labels keep their previous values.
    const std::optional<DocumentTotals> sums = grid()->sums();
    if (!sums)
        return;
    m_quantity->setText(sums->quantity.toWholeString());
    m_amount->setText(sums->amount.toString());
}

void THGongSiKuCunPanDian::post()
{
    const std::optional<QList<DocumentLine>> lines = linesToPost();
    // When linesToPost() yields nothing, the confirmation question is not asked at all.
    if (!lines || !Messages::ask(QStringLiteral("是否确定修改当前产品库存")))
        return;
    // The description is taken as typed; the lines are the checked copy from linesToPost(), not
    // read again from the grid.
    const Stocktake stocktake{documentNumber(), m_description->toPlainText(), *lines};
    // committed() handles the failure message. On failure the method returns before anything is
    // reset, so the lines stay for another try.
    if (!committed(StockDocuments::postStocktake(TTData::instance().Adata(), stocktake),
                   QStringLiteral("产品库存修改失败")))
        return;
    // Printing runs before startNewDocument(), so documentNumber() still gives this document's
    // number, not the next one's.
    printSheet(documentNumber(), stocktake);
    if (startNewDocument()) {
        // The totals are cleared only when a new document actually starts.
        m_quantity->setText(QStringLiteral("0"));
        m_amount->setText(QStringLiteral("0.00"));
    }
}

void THGongSiKuCunPanDian::printSheet(const QString &number, const Stocktake &stocktake)
{
    // The totals are recomputed from the posted lines, so the sheet matches what was posted even
    // if the footer labels lag behind.
    const DocumentTotals sum = StockDocuments::totals(stocktake.lines);
    PrintSheet sheet;
    sheet.subtitle = QStringLiteral("库存盘点详细");
    sheet.number = number;
    sheet.remark = stocktake.description;
    // Slots 1 and 2 carry the whole-number quantity and the amount with 元 appended, e.g. "12" and
    // "345.60元".
    sheet.contents = {{1, sum.quantity.toWholeString()}, {2, sum.amount.toString() + QStringLiteral("元")}};
    sheet.lines = printLines(stocktake.lines.size());
    // A failed preparation and a false result from SW_DaYin both end in the #008 notice.
    if (!preparePrint(sheet)
        || !TGGShiWu::SW_DaYin(QStringLiteral("001"), QStringLiteral("库存盘点详细"), Messages::DefaultTitle,
                               QStringLiteral("产品库存修改成功，是否打印当前修改详细"), {}, {}, {}))
        TGGShiWu::SW_TiShi(QStringLiteral("#008"));
}
