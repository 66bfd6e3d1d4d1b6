/*
 * Builds the print-template manager window: a tree of groups, windows and their templates on the
 * left, and a preview with print, design and close buttons on the right. Selecting a node passes
 * its text to showTemplate. That method loads the template through TemplateStore, reads the last
 * print data and shares one const ReportRenderer between the preview and the print button.
 * m_loaded and m_renderer are set together only after a full load, so print and design act only on
 * a template that loaded and rendered. After the designer closes, the same template is loaded
 * again so the preview shows what was saved.
 */
#include "template_manager.h"

#include "database.h"
#include "messages.h"
#include "print_output.h"
#include "print_tables.h"
#include "qr_code.h"
#include "report_designer.h"
#include "report_preview.h"
#include "report_renderer.h"
#include "shared_routines.h"
#include "template_store.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString WindowName = QStringLiteral("打印模板管理");
const QString MessageTitle = QStringLiteral("提示");

// One row of the tree: the group node, the window node under it, and the template leaves under
// that window.
struct TreeEntry
{
    const char16_t *group;
    const char16_t *window;
    std::initializer_list<const char16_t *> templates;
};

// Groups, windows and the templates each window prints.
const std::initializer_list<TreeEntry> treeEntries{
    {u"办公中心", u"通话记录管理", {u"通话记录详细"}},
    {u"办公中心", u"员工交班管理", {u"交班详细单"}},
    {u"办公中心", u"业务转账管理", {u"业务转账单"}},
    {u"消费收银", u"收支管理", {u"收支单"}},
    {u"消费收银", u"产品销售管理", {u"产品销售单"}},
    {u"消费收银", u"产品退货管理", {u"产品退货单"}},
    {u"消费收银", u"会员充值", {u"会员充值单"}},
    {u"消费收银", u"会员提现", {u"会员提现单"}},
    {u"消费收银", u"日结报表", {u"日结报表"}},
    {u"会员管理", u"会员信息管理", {u"客户会员详细表"}},
    {u"决策分析", u"操作记录查询", {u"操作记录详细"}},
    {u"决策分析", u"我的财务分析", {u"我的财务详细"}},
    {u"决策分析", u"公司流水管理", {u"公司流水详细"}},
    {u"决策分析", u"产品出入分析", {u"产品出入详细"}},
    {u"库存管理", u"产品入库管理", {u"产品入库详细"}},
    {u"库存管理", u"公司库存盘点", {u"库存盘点详细"}},
    {u"库存管理", u"库存产品预警", {u"产品预警详细"}},
    {u"库存管理", u"库存变动情况", {u"库存变动信息", u"库存变动详细"}},
    {u"基本资料", u"公司员工管理", {u"公司员工详细"}},
    {u"基本资料", u"往来单位管理", {u"往来单位详细"}},
    {u"基本资料", u"产品信息管理", {u"产品详细信息", u"公司产品标签"}},
};

// Returns the first child of parent whose text equals text, and creates and appends one when none
// matches. This merges repeated group names, such as the three 办公中心 rows, into one node.
QTreeWidgetItem *child(QTreeWidgetItem *parent, const QString &text)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    }
    return new QTreeWidgetItem(parent, {text});
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *result = new QPushButton(text, parent);
    result->setObjectName(name);
    result->setMinimumSize(80, 30);
    return result;
}

} // namespace

THDaYinMoBanGuanLi::THDaYinMoBanGuanLi(QWidget *parent)
    : QWidget(parent)
    , m_tree(new QTreeWidget(this))
    , m_print(button(QStringLiteral("BDaYin"), QStringLiteral("打印"), this))
    , m_design(button(QStringLiteral("BSheJi"), QStringLiteral("设计"), this))
    , m_close(button(QStringLiteral("BGuanBi"), QStringLiteral("关闭"), this))
    , m_preview(new ReportPreview(this))
{
    setObjectName(QStringLiteral("THDaYinMoBanGuanLi"));
    setWindowTitle(WindowName);
    // The window is deleted when closed, so the close() in GuanBiClick also frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setMinimumWidth(200);
    m_preview->setObjectName(QStringLiteral("YuLanChuangKou"));
    fillTree();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *each : {m_print, m_design, m_close})
        buttons->addWidget(each);
    auto *previewBox = new QGroupBox(QStringLiteral("预览窗口"), this);
    auto *previewLayout = new QVBoxLayout(previewBox);
    previewLayout->setContentsMargins(4, 4, 4, 4);
    previewLayout->addWidget(m_preview);
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(buttons);
    rightLayout->addWidget(previewBox, 1);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_tree);
    splitter->addWidget(right);
    // Only the right side (buttons and preview) grows when the window widens, and the tree keeps
    // its width.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 900});
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(splitter);

    // currentItemChanged passes the new item first, so TreeView1Change receives it and the
    // previous item is dropped.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &THDaYinMoBanGuanLi::TreeView1Change);
    connect(m_print, &QPushButton::clicked, this, &THDaYinMoBanGuanLi::DaYinClick);
    connect(m_design, &QPushButton::clicked, this, &THDaYinMoBanGuanLi::SheJiClick);
    connect(m_close, &QPushButton::clicked, this, &THDaYinMoBanGuanLi::GuanBiClick);
}

void THDaYinMoBanGuanLi::fillTree()
{
    QTreeWidgetItem *root = m_tree->invisibleRootItem();
    const QStringList shipped = TemplateStore::shippedNames();
    for (const TreeEntry &entry : treeEntries) {
        QTreeWidgetItem *window = child(child(root, QString::fromUtf16(entry.group)), QString::fromUtf16(entry.window));
        for (const char16_t *name : entry.templates) {
            // A template name listed twice under one window yields one leaf, since child reuses
            // the existing node.
            child(window, QString::fromUtf16(name));
            // A roll's twin for 58 mm paper sits beside it.
            if (const QString twin = TemplateStore::narrowTwin(QString::fromUtf16(name)); shipped.contains(twin))
                child(window, twin);
        }
    }
    m_tree->expandAll();
}

void THDaYinMoBanGuanLi::TreeView1Change(QTreeWidgetItem *item)
{
    // A null current item is ignored. Group and window nodes are passed on like template leaves.
    if (item)
        showTemplate(item->text(0).trimmed());
}

void THDaYinMoBanGuanLi::showTemplate(const QString &name)
{
    // Everything from the previous template is dropped first, so any early return below leaves an
    // empty preview and nothing to print or design.
    m_loaded.clear();
    m_renderer.reset();
    m_preview->setRenderer(nullptr);
    const TemplateStore::Loaded loaded = TemplateStore::load(name);
    if (!loaded.ok()) {
        // Invalid means the file was found but could not be read as a template, and its reason
        // follows MissingText on a second line. Any other failure shows MissingText alone.
        const bool invalid = loaded.status == TemplateStore::Loaded::Status::Invalid;
        Messages::warning(invalid ? TemplateStore::MissingText + QLatin1Char('\n') + loaded.error
                                  : TemplateStore::MissingText,
                          MessageTitle);
        return;
    }
    QString error;
    // If the print data fails to load, this also stops after the template was found, so m_loaded
    // stays empty.
    std::optional<PrintData> data = PrintData::load(TTData::instance().LSsjdb(), &error);
    if (!data) {
        Messages::warning(QStringLiteral("无法读取打印数据：") + error, MessageTitle);
        return;
    }
    // The last print's number stands in for the code it printed.
    const QImage qrCode = SW_ShengCheng(data->header.value(QStringLiteral("编号")));
    // The renderer takes the data by move. Preview and print use the same const instance, so what
    // prints is what was previewed.
    m_renderer = std::make_shared<const ReportRenderer>(loaded.report, std::move(*data), qrCode);
    m_loaded = name;
    m_preview->setRenderer(m_renderer);
}

void THDaYinMoBanGuanLi::DaYinClick()
{
    // When TGGShiWu::SW_GongNengQuanXian refuses this window's 打印 function, prompt #002 is shown
    // and nothing prints.
    if (!TGGShiWu::SW_GongNengQuanXian(WindowName, QStringLiteral("打印"))) {
        TGGShiWu::SW_TiShi(QStringLiteral("#002"));
        return;
    }
    // Null whenever nothing has been selected or the last showTemplate stopped early.
    if (!m_renderer) {
        Messages::warning(TemplateStore::MissingText, MessageTitle);
        return;
    }
    const PrintOutput::Result result = PrintOutput::printDirect(*m_renderer, this);
    // Only the Failed outcome is reported, and any other outcome returns silently.
    if (result.outcome == PrintOutput::Outcome::Failed)
        Messages::warning(result.error, MessageTitle);
}

void THDaYinMoBanGuanLi::SheJiClick()
{
    if (!TGGShiWu::SW_GongNengQuanXian(WindowName, QStringLiteral("设计"))) {
        TGGShiWu::SW_TiShi(QStringLiteral("#002"));
        return;
    }
    if (m_loaded.isEmpty()) {
        Messages::warning(TemplateStore::MissingText, MessageTitle);
        return;
    }
    // The copy is needed because showTemplate starts by clearing m_loaded, so passing m_loaded by
    // reference would hand it an empty name.
    const QString name = m_loaded;
    THDaYinMoBanSheJi designer(name, this);
    // The designer runs modally. Once it closes, the template is reloaded from the store to
    // preview any saved change.
    designer.exec();
    showTemplate(name);
}

void THDaYinMoBanGuanLi::GuanBiClick()
{
    // The window closes only when the question built from its title is confirmed.
    if (Messages::ask(QStringLiteral("是否确定退出") + windowTitle()))
        close();
}
