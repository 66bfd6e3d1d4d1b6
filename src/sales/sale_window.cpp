#include "sale_window.h"

#include "database.h"
#include "document_grid.h"
#include "member_panel.h"
#include "messages.h"
#include "print_preparation.h"
#include "session.h"
#include "shared_routines.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShortcut>

namespace {

const QString Caption = QStringLiteral("产品销售管理");

struct Kind
{
    Till::Payment payment;
    const char *radio;
    const char *question;
    const char *receipt;
};

const Kind Kinds[] = {
    {Till::Payment::Cash, "现金结算", "是否确定现金结算", "现金结算"},
    {Till::Payment::WeChat, "微信结算", "是否确定微信结算", "微信结算"},
    {Till::Payment::Alipay, "支付宝结算", "是否确定支付宝结算", "支付宝结算"},
    {Till::Payment::BankCard, "银联结算", "是否确定银联卡结算", "银联卡结算"},
    {Till::Payment::Account, "账户结算", "是否确定会员账户结算", "账户结算"},
};

DocumentWindow::Setup setup()
{
    ProductFinder::Options finder;
    finder.handsOverSingleMatch = true;
    finder.quietMiss = true;
    return {QStringLiteral("THChanPinXiaoShouGuanLi"),
            Caption,
            Till::SalePrefix,
            QStringLiteral("是否确定退出") + Caption,
            finder,
            QStringLiteral("单价"),
            QStringLiteral("合计"),
            {}};
}

QLabel *figure(const QString &name, const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setMinimumWidth(80);
    label->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    return label;
}

QPushButton *button(const QString &text, const QString &name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

Money cellMoney(const DocumentGrid *grid, int row, int column)
{
    return Money::parse(grid->cell(row, column).trimmed()).value_or(Money());
}

} // namespace

THChanPinXiaoShouGuanLi::THChanPinXiaoShouGuanLi(QWidget *parent)
    : DocumentWindow(setup(), parent)
{
    grid()->setColumnHidden(0, true);
    grid()->setHorizontalHeaderItem(DocumentGrid::DescriptionColumn, new QTableWidgetItem(QStringLiteral("折扣")));
    m_member = new MemberPanel;
    m_member->setRemarkShown(true);
    auto *row = new QHBoxLayout;
    row->addWidget(buildFooter(), 1);
    row->addWidget(m_member);
    body()->addLayout(row);
    for (auto signal : {&ProductFinder::scanned, &ProductFinder::singleMatch, &ProductFinder::picked})
        connect(finder(), signal, this, &THChanPinXiaoShouGuanLi::addProduct);
    connect(m_member, &MemberPanel::memberFound, this, [this] { finder()->searchBox()->setFocus(); });
    const QList<std::pair<Qt::Key, const char *>> keys{{Qt::Key_F1, "BJieSuan"}, {Qt::Key_F2, "BFangQi"},
                                                       {Qt::Key_Escape, "BGuanBi"}};
    for (const auto &[key, name] : keys) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QPushButton *target = findChild<QPushButton *>(QLatin1String(name));
        connect(shortcut, &QShortcut::activated, target, &QPushButton::click);
    }
    resize(1340, 740);
}

QWidget *THChanPinXiaoShouGuanLi::buildFooter()
{
    m_memo = new QPlainTextEdit;
    m_memo->setObjectName(QStringLiteral("MTShuoMing"));
    m_memo->setFixedHeight(40);
    m_quantity = figure(QStringLiteral("LHeJuShuLiang"), QStringLiteral("0"));
    m_amount = figure(QStringLiteral("LHeJiJinE"), QStringLiteral("0.00"));
    m_discount = figure(QStringLiteral("LSheKouJinE"), QStringLiteral("0.00"));
    m_payable = figure(QStringLiteral("LYingfuJine"), QStringLiteral("0.00"));
    m_capitals = figure(QStringLiteral("LYingFu"), QStringLiteral("零元整"));
    m_points = figure(QStringLiteral("LChanShengJiFen"), QStringLiteral("0"));
    m_change = figure(QStringLiteral("LZhaoLing"), QStringLiteral("0.00元"));
    m_tender = new QLineEdit(QStringLiteral("0"));
    m_tender->setObjectName(QStringLiteral("EShiFuJinE"));
    connect(m_tender, &QLineEdit::textChanged, this, &THChanPinXiaoShouGuanLi::showChange);

    auto *panel = new QGroupBox;
    auto *layout = new QGridLayout(panel);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(new QLabel(QStringLiteral("说明")), 0, 0);
    layout->addWidget(m_memo, 0, 1, 1, 7);
    const QList<std::pair<const char *, QWidget *>> figures{
        {"合计数量：", m_quantity}, {"合计金额：", m_amount},   {"折扣金额：", m_discount}, {"应付金额：", m_payable},
        {"应付：", m_capitals},      {"积分：", m_points},       {"实付金额", m_tender},     {"找零：", m_change}};
    for (int i = 0; i < figures.size(); ++i) {
        layout->addWidget(new QLabel(QString::fromUtf8(figures[i].first)), 1 + i / 4, (i % 4) * 2);
        layout->addWidget(figures[i].second, 1 + i / 4, (i % 4) * 2 + 1);
    }
    m_kinds = new QButtonGroup(this);
    auto *kinds = new QHBoxLayout;
    for (int i = 0; i < int(std::size(Kinds)); ++i) {
        auto *radio = new QRadioButton(QString::fromUtf8(Kinds[i].radio));
        m_kinds->addButton(radio, i);
        kinds->addWidget(radio);
    }
    m_kinds->button(0)->setChecked(true);
    connect(m_kinds, &QButtonGroup::idClicked, this, [this](int id) {
        if (Kinds[id].payment != Till::Payment::Account || m_member->hasMember())
            return;
        Messages::warning(QStringLiteral("请选择会员"));
        m_kinds->button(0)->setChecked(true);
        m_member->searchBox()->setFocus();
    });
    m_print = new QCheckBox(QStringLiteral("打印小票"));
    m_print->setChecked(true);
    kinds->addWidget(m_print);
    auto *settle = button(QStringLiteral("结  算  F1"), QStringLiteral("BJieSuan"));
    auto *giveUp = button(QStringLiteral("放  弃  F2"), QStringLiteral("BFangQi"));
    auto *close = button(QStringLiteral("关闭  Esc"), QStringLiteral("BGuanBi"));
    connect(settle, &QPushButton::clicked, this, &THChanPinXiaoShouGuanLi::settle);
    connect(giveUp, &QPushButton::clicked, this, &THChanPinXiaoShouGuanLi::giveUp);
    connect(close, &QPushButton::clicked, this, &THChanPinXiaoShouGuanLi::askToClose);
    for (QPushButton *b : {settle, giveUp, close})
        kinds->addWidget(b);
    layout->addLayout(kinds, 3, 0, 1, 8);
    return panel;
}

Quantity THChanPinXiaoShouGuanLi::startQuantity(const ProductForLine &) const
{
    return Money::fromCents(100);
}

// Every product takes a new line of one unit at its current retail price; the
// discount is fixed by the member shown at this moment. A product without a
// member price (stored as none or zero) gets no discount, never a free line.
void THChanPinXiaoShouGuanLi::addProduct(const ProductForLine &product)
{
    const int row = grid()->firstFreeRow();
    grid()->putLine(row, product, startQuantity(product), product.retailPrice);
    const bool memberPrice = m_member->hasMember() && !product.memberPrice.isZero();
    const Money discount = memberPrice ? product.retailPrice - product.memberPrice : Money();
    grid()->setCell(row, DocumentGrid::DescriptionColumn, discount.toString());
    grid()->setCurrentCell(row, DocumentGrid::CodeColumn);
    SW_TongJiJine();
    finder()->searchBox()->setFocus();
}

Till::Document THChanPinXiaoShouGuanLi::document() const
{
    Till::Document d;
    d.payment = payment();
    d.shownNumber = documentNumber();
    d.memberNumber = m_member->memberNumber();
    d.memberName = m_member->memberName();
    d.memo = m_memo->toPlainText().trimmed();
    d.operatorId = session().operatorId();
    d.operatorName = session().CaoZuoYuan;
    for (int row = 0; row < grid()->rowCount(); ++row) {
        if (!grid()->isFilled(row))
            continue;
        d.lines << Till::Line{grid()->cell(row, DocumentGrid::CodeColumn).trimmed(),
                              grid()->cell(row, DocumentGrid::NameColumn).trimmed(),
                              grid()->cell(row, DocumentGrid::SizeColumn).trimmed(),
                              grid()->cell(row, DocumentGrid::UnitColumn).trimmed(),
                              cellMoney(grid(), row, DocumentGrid::QuantityColumn),
                              cellMoney(grid(), row, DocumentGrid::PriceColumn),
                              cellMoney(grid(), row, DocumentGrid::DescriptionColumn)};
    }
    return d;
}

Till::Payment THChanPinXiaoShouGuanLi::payment() const
{
    return Kinds[std::max(0, m_kinds->checkedId())].payment;
}

void THChanPinXiaoShouGuanLi::SW_TongJiJine()
{
    const Till::Totals t = document().totals();
    m_quantity->setText(t.quantity.toWholeString());
    m_amount->setText(t.amount.toString());
    m_discount->setText(t.discount.toString());
    m_payable->setText(t.payable.toString());
    m_capitals->setText(ConvertMoney(t.payable));
    m_points->setText(t.points.toWholeString());
    m_tender->setText(t.payable.toString());
    showChange();
}

// The change is what the tender leaves over the payable; a shortfall shows
// negative and stands out. It never reaches a posting.
void THChanPinXiaoShouGuanLi::showChange()
{
    const std::optional<Money> tender = m_tender->text().trimmed().isEmpty() ? Money() : Money::parse(m_tender->text());
    const Money change = tender.value_or(Money()) - document().totals().payable;
    m_change->setText(change.toString() + QStringLiteral("元"));
    m_change->setStyleSheet(change < Money() ? QStringLiteral("color: white; background: #c00000; font-weight: bold;")
                                             : QStringLiteral("color: #c00000; font-weight: bold;"));
}

void THChanPinXiaoShouGuanLi::settle()
{
    if (m_settling)
        return;
    m_settling = true;
    const auto done = qScopeGuard([this] { m_settling = false; });
    const Till::Document d = document();
    if (d.totals().payable.isZero()) {
        Messages::warning(QStringLiteral("销售数量金额不能为空"));
        return;
    }
    const Kind &kind = Kinds[std::max(0, m_kinds->checkedId())];
    if (kind.payment == Till::Payment::Account && !d.hasMember()) {
        Messages::warning(QStringLiteral("请选择会员"));
        return;
    }
    if (!Messages::ask(QString::fromUtf8(kind.question)))
        return;
    const PostingOutcome outcome = Till::post(TTData::instance().Adata(), d);
    if (!committed(outcome, QStringLiteral("产品销售失败")))
        return;
    if (m_print->isChecked()) {
        session().LinShi = QString::fromUtf8(kind.receipt);
        printReceipt(d, outcome.number);
        reset();
        return;
    }
    reset();
    Messages::show(Messages::DefaultTitle, QStringLiteral("产品销售成功"), Messages::Icon::None);
}

void THChanPinXiaoShouGuanLi::printReceipt(const Till::Document &posted, const QString &number)
{
    const Till::Totals t = posted.totals();
    const QString yuan = QStringLiteral("元");
    PrintSheet sheet;
    sheet.subtitle = QStringLiteral("产品销售单");
    sheet.number = number;
    sheet.remark = QString();
    sheet.contents = {{1, posted.memberNumber},
                      {2, posted.memberName},
                      {3, t.quantity.toWholeString()},
                      {4, t.amount.toString() + yuan},
                      {5, t.discount.toString() + yuan},
                      {6, t.payable.toString() + yuan},
                      {7, t.points.toWholeString()},
                      {8, session().LinShi}};
    for (const Till::Line &line : posted.lines)
        sheet.lines << QStringList{line.code,
                                   line.name,
                                   line.size,
                                   line.unit,
                                   line.quantity.toWholeString(),
                                   line.price.toString(),
                                   line.amount().toString(),
                                   line.discount.toString()};
    if (!preparePrint(sheet)
        || !TGGShiWu::SW_DaYin(QStringLiteral("001"), QStringLiteral("产品销售单"), Messages::DefaultTitle,
                               QStringLiteral("产品销售成功，是否打印当前销售详细"), {}, {}, {}))
        TGGShiWu::SW_TiShi(QStringLiteral("#008"));
}

void THChanPinXiaoShouGuanLi::giveUp()
{
    if (!Messages::ask(QStringLiteral("是否放弃当前销售产品")))
        return;
    grid()->clearLines();
    SW_TongJiJine();
    finder()->searchBox()->setFocus();
}

void THChanPinXiaoShouGuanLi::reset()
{
    m_kinds->button(0)->setChecked(true);
    m_member->clear();
    m_memo->clear();
    if (!startNewDocument())
        return;
    SW_TongJiJine();
    m_tender->setText(QStringLiteral("0"));
    setWindowTitle(QStringLiteral("销售单-") + documentNumber());
    m_member->searchBox()->setFocus();
}
