/*
 * Shows, adds or changes one member record in a RecordDialog. applyMode either clears the form and
 * proposes a fresh number, or loads the row named by the number box and disables controls for
 * viewing. Manager, recommender, category and area are held as Choice pairs: the id is what gets
 * stored, and the read-only box shows the name. Only fillFrom, clearEntries and the picker windows
 * set those ids. save() checks the required fields and then passes commonValues() to updateRecord
 * for a change, or to add(), which also writes the password hash, contact time and zeroed
 * counters.
 */
#include "member_record_window.h"

#include "database.h"
#include "enter_as_tab.h"
#include "member_records.h"
#include "messages.h"
#include "password_hash.h"
#include "record_form.h"
#include "record_picture.h"
#include "session.h"
#include "shared_routines.h"
#include "text_formats.h"
#include "window_opening.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {

const QSize StoredPhoto(220, 300);
constexpr int PhotoQuality = 28;
// The earliest date of the pickers stands for "no date".
const QDate NoDate(1900, 1, 1);

// Read from the resources; returns an empty array if the file cannot be opened.
QByteArray placeholderPhoto()
{
    QFile file(QStringLiteral(":/pictures/photo_placeholder.jpg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The inverse of setDateText: a box left at NoDate saves an empty text, and any other date saves
// its DateFormat text.
QString dateText(const QDateEdit *box)
{
    return box->date() == NoDate ? QString() : TextFormats::dateText(box->date());
}

// Each log entry carries the window name, the action and result texts, and 编号：<number>.
LogEntry logEntry(const QString &action, const QString &result, const QString &number)
{
    return {MemberRecords::WindowName, action, result, QStringLiteral("编号：") + number};
}

// An empty or unparsable stored date becomes NoDate, which the box shows blank. For example, an
// empty KH_YouXiaoQiXian shows no expiry, and dateText later writes it back empty.
void setDateText(QDateEdit *box, const QString &text)
{
    const QDate date = QDate::fromString(text.trimmed(), QLatin1String(TextFormats::DateFormat));
    box->setDate(date.isValid() ? date : NoDate);
}

} // namespace

THKeHuHuiYuanXiangXi::THKeHuHuiYuanXiangXi(QWidget *parent)
    : RecordDialog({MemberRecords::Table, MemberRecords::NumberColumn},
                   {QStringLiteral("数据处理失败"), QStringLiteral("当前会员编号已存在，请更改其它编号"),
                    QStringLiteral("当前会员不存在或已删除"), QStringLiteral("是否添加当前会员信息"),
                    QStringLiteral("是否修改当前会员信息"), QStringLiteral("会员信息添加成功"),
                    QStringLiteral("会员信息添加失败"), QStringLiteral("会员信息修改成功"),
                    QStringLiteral("会员信息修改失败"), true},
                   parent)
{
    setObjectName(QStringLiteral("THKeHuHuiYuanXiangXi"));
    setWindowTitle(QStringLiteral("会员详细信息"));
    buildControls();
    // RecordDialog is handed the key box, the F1 button and the routine that proposes a new key.
    setKeyBox(m_number);
    setF1Button(m_save);
    setKeyProposal([this] { proposeNumber(); });
    auto *enterAsTab = new EnterAsTab(this);
    // EnterAsTab receives writeAddress as the action for the room box.
    enterAsTab->setAction(m_room, [this] { writeAddress(); });
    // The placeholder stays until a stored photo or a chosen file replaces it.
    m_picture->setBytes(placeholderPhoto());
}

QLineEdit *THKeHuHuiYuanXiangXi::edit(const QString &name, bool digitsOnly)
{
    auto *box = new QLineEdit;
    box->setObjectName(name);
    box->setMinimumWidth(160);
    // Digits only, with empty text allowed; the validator is parented to the box and is deleted
    // with it.
    if (digitsOnly)
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    return box;
}

QDateEdit *THKeHuHuiYuanXiangXi::dateEdit(const QString &name)
{
    auto *box = new QDateEdit;
    box->setObjectName(name);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QLatin1String(TextFormats::DateFormat));
    // NoDate as the minimum, together with the blank special value text, lets a date box show no
    // date.
    box->setMinimumDate(NoDate);
    box->setSpecialValueText(QStringLiteral(" "));
    return box;
}

QWidget *THKeHuHuiYuanXiangXi::withButton(QLineEdit *box, const QString &buttonName,
                                          void (THKeHuHuiYuanXiangXi::*handler)())
{
    QPushButton *button = RecordForm::pickerButton(buttonName, 32);
    connect(button, &QPushButton::clicked, this, handler);
    return RecordForm::pickerRow(box, button);
}

void THKeHuHuiYuanXiangXi::buildControls()
{
    m_number = edit(QStringLiteral("Edit1"));
    m_card = edit(QStringLiteral("EKaHao"));
    // textEdited fires only when the user types, not on setText, so proposeNumber's own updates do
    // not pass through carryCardAlong.
    connect(m_number, &QLineEdit::textEdited, this, &THKeHuHuiYuanXiangXi::carryCardAlong);
    m_name = edit(QStringLiteral("EMingCheng"));
    m_sex = new QComboBox;
    m_sex->setObjectName(QStringLiteral("CXingBie"));
    // The empty first entry lets a member be saved with no sex.
    m_sex->addItems({QString(), QStringLiteral("先生"), QStringLiteral("小姐")});
    m_telephone = edit(QStringLiteral("EDianHua"), true);
    m_fax = edit(QStringLiteral("EChuanZhen"), true);
    m_mobile = edit(QStringLiteral("EShouJi"), true);
    m_qq = edit(QStringLiteral("EQQ"));
    m_weChat = edit(QStringLiteral("EWeiXin"));
    m_email = edit(QStringLiteral("EEmail"));
    m_identityCard = edit(QStringLiteral("EShenFenZheng"));
    m_postcode = edit(QStringLiteral("EYouBian"));
    m_address = edit(QStringLiteral("EDiZhi"));
    m_status = edit(QStringLiteral("EZhuangTai"));
    m_status->setEnabled(false);
    // Points and balance are for display only. commonValues leaves them out, so a change does not
    // write them from here, and add() stores zero.
    m_points = edit(QStringLiteral("EJiFen"));
    m_points->setReadOnly(true);
    m_balance = edit(QStringLiteral("EYuCun"));
    m_balance->setReadOnly(true);
    m_password = edit(QStringLiteral("EMiMa"));
    m_password->setEchoMode(QLineEdit::Password);
    m_remark = new QPlainTextEdit;
    m_remark->setObjectName(QStringLiteral("MBeiZhu"));
    m_remark->setFixedHeight(56);
    m_birthday = dateEdit(QStringLiteral("DShengRi"));
    m_expiry = dateEdit(QStringLiteral("DYouXiaoQiXian"));
    m_registered = dateEdit(QStringLiteral("DJianKa"));
    // Each Choice's display box is read-only; its id is set only by fillFrom, clearEntries or a
    // picker.
    for (auto [choice, name] : {std::pair{&m_area, "EQuYu"}, {&m_kind, "ELeiBie"}, {&m_manager, "EGuanLiYuan"},
                                {&m_recommender, "ETuiJianRen"}}) {
        choice->display = edit(QString::fromLatin1(name));
        choice->display->setReadOnly(true);
    }

    m_entries = new QWidget;
    m_entries->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(m_entries);
    grid->setContentsMargins(0, 0, 0, 0);
    const QList<QPair<QString, QWidget *>> pairs{
        {QStringLiteral("编号："), m_number},
        {QStringLiteral("卡号"), m_card},
        {QStringLiteral("姓名"), m_name},
        {QStringLiteral("性别"), m_sex},
        {QStringLiteral("业务主管"), withButton(m_manager.display, QStringLiteral("BGuanLiYuan"), &THKeHuHuiYuanXiangXi::pickManager)},
        {QStringLiteral("推荐人"), withButton(m_recommender.display, QStringLiteral("BTuiJianRen"), &THKeHuHuiYuanXiangXi::pickRecommender)},
        {QStringLiteral("会员类别"), withButton(m_kind.display, QStringLiteral("BLeiBie"), &THKeHuHuiYuanXiangXi::pickKind)},
        {QStringLiteral("所在区域"), withButton(m_area.display, QStringLiteral("BQuYu"), &THKeHuHuiYuanXiangXi::pickArea)},
        {QStringLiteral("电话"), m_telephone},
        {QStringLiteral("传真"), m_fax},
        {QStringLiteral("手机"), m_mobile},
        {QStringLiteral("QQ"), m_qq},
        {QStringLiteral("微信"), m_weChat},
        {QStringLiteral("Email"), m_email},
        {QStringLiteral("身份证号"), m_identityCard},
        {QStringLiteral("邮编"), m_postcode},
        {QStringLiteral("会员生日"), m_birthday},
        {QStringLiteral("会员状态"), m_status},
        {QStringLiteral("有效期限"), m_expiry},
        {QStringLiteral("建卡日期"), m_registered},
        {QStringLiteral("会员积分"), m_points},
        {QStringLiteral("预存金额"), m_balance},
        {QStringLiteral("初始密码"), m_password},
    };
    // addPairs returns the first grid row after the pairs. The address row, the remark and the
    // hidden address panel take the three rows after it, spanning columns 1 to 3.
    const int next = RecordForm::addPairs(grid, pairs);
    grid->addWidget(new QLabel(QStringLiteral("详细地址")), next, 0, Qt::AlignRight);
    grid->addWidget(withButton(m_address, QStringLiteral("BDiZhi"), &THKeHuHuiYuanXiangXi::showAddressPanel),
                    next, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("备注")), next + 1, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(m_remark, next + 1, 1, 1, 3);
    grid->addWidget(buildAddressPanel(), next + 2, 1, 1, 3);

    m_picture = new RecordPicture(StoredPhoto, PhotoQuality);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setFixedSize(StoredPhoto);
    connect(m_picture, &RecordPicture::unreadableFile, this,
            [] { Messages::warning(QStringLiteral("相片读取失败，请选择正确的图片文件")); });
    auto *importPhoto = new QPushButton(QStringLiteral("导入图片"));
    importPhoto->setObjectName(QStringLiteral("BTuPian"));
    // The button only asks the picture to choose a file; a file it cannot read raises
    // unreadableFile and the warning connected above.
    connect(importPhoto, &QPushButton::clicked, m_picture, &RecordPicture::choose);
    auto *photoGroup = new QGroupBox(QStringLiteral("相片"));
    auto *photoLayout = new QVBoxLayout(photoGroup);
    photoLayout->addWidget(m_picture);
    photoLayout->addWidget(importPhoto);

    m_continuous = RecordForm::continuousBox();
    m_save = RecordForm::button(QStringLiteral("确定  F1"), QStringLiteral("BQueDing"));
    connect(m_save, &QPushButton::clicked, this, &THKeHuHuiYuanXiangXi::save);
    m_close = RecordForm::button(QStringLiteral("关闭  Esc"), QStringLiteral("BGuanBi"));
    connect(m_close, &QPushButton::clicked, this, &THKeHuHuiYuanXiangXi::reject);

    auto *body = new QHBoxLayout;
    body->addWidget(photoGroup, 0, Qt::AlignTop);
    body->addWidget(m_entries, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(RecordForm::buttonRow(m_continuous, m_save, m_close));
}

QWidget *THKeHuHuiYuanXiangXi::buildAddressPanel()
{
    const auto combo = [](const QString &name, const QStringList &items) {
        auto *box = new QComboBox;
        box->setObjectName(name);
        box->addItems(items);
        return box;
    };
    QStringList buildings{QString()};
    // Building list: an empty entry followed by 1 to 20. The box is editable, so other values can
    // be typed, and it starts at 1.
    for (int i = 1; i <= 20; ++i)
        buildings << QString::number(i);
    m_building = combo(QStringLiteral("CDong"), buildings);
    m_building->setEditable(true);
    m_building->setCurrentText(QStringLiteral("1"));
    m_buildingKind = combo(QStringLiteral("CDongZuo"), {QStringLiteral("栋"), QStringLiteral("座")});
    m_unit = combo(QStringLiteral("CDanYuan"),
                   {QString(), QStringLiteral("一单元"), QStringLiteral("二单元"), QStringLiteral("三单元"),
                    QStringLiteral("四单元"), QStringLiteral("五单元"), QStringLiteral("六单元"),
                    QStringLiteral("七单元"), QStringLiteral("八单元"), QStringLiteral("九单元"),
                    QStringLiteral("十单元")});
    m_room = edit(QStringLiteral("EFangJian"));
    m_room->setMinimumWidth(60);
    m_suffix = combo(QStringLiteral("CHouZhui"), {QString(), QStringLiteral("号"), QStringLiteral("室"),
                                                  QStringLiteral("层")});
    auto *ok = new QPushButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("BDiZhiQueDing"));
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &THKeHuHuiYuanXiangXi::writeAddress);
    auto *cancel = new QPushButton(QStringLiteral("放弃"));
    cancel->setObjectName(QStringLiteral("BDiZhiFangQi"));
    cancel->setAutoDefault(false);

    m_addressPanel = new QGroupBox(QStringLiteral("详细地址选择"));
    m_addressPanel->setObjectName(QStringLiteral("PDiZhi"));
    // 放弃 only hides the panel and writes nothing.
    connect(cancel, &QPushButton::clicked, m_addressPanel, &QWidget::hide);
    auto *row = new QHBoxLayout(m_addressPanel);
    for (QWidget *w : std::initializer_list<QWidget *>{m_building, m_buildingKind, m_unit, m_room, m_suffix, ok, cancel})
        row->addWidget(w);
    m_addressPanel->hide();
    return m_addressPanel;
}

void THKeHuHuiYuanXiangXi::applyMode()
{
    // A photo can be chosen while adding or changing, but not while viewing.
    m_picture->setChoosable(!viewing(), QStringLiteral("选择相片"), QStringLiteral("图片.jpg (*.jpg)"));
    if (adding()) {
        // The card box is not cleared here; proposeNumber moves it along only if it still equals
        // the last proposed number.
        clearEntries();
        proposeNumber();
        m_number->setFocus();
        setWindowTitle(QStringLiteral("会员信息添加"));
    } else if (loadMember(m_number->text().trimmed())) {
        const bool view = viewing();
        // Viewing disables every entry and hides 确定, leaving only 关闭.
        m_entries->setEnabled(!view);
        m_save->setHidden(view);
        // The number is the record key and cannot be edited once the member exists.
        m_number->setEnabled(false);
        m_name->setFocus();
        setWindowTitle(view ? QStringLiteral("会员详细信息") : QStringLiteral("会员信息修改"));
    }
}

bool THKeHuHuiYuanXiangXi::loadMember(const QString &number)
{
    const std::optional<QSqlRecord> row = MemberRecords::load(number);
    // An empty optional means the read failed, and an empty record means no member has this
    // number; both cases close the window with a message.
    if (!row) {
        closeWith(QStringLiteral("数据读取失败，系统将会自动关闭当前窗口"));
        return false;
    }
    if (row->isEmpty()) {
        closeWith(QStringLiteral("当前信息不存在，系统将会自动关闭当前窗口"));
        return false;
    }
    fillFrom(*row);
    return true;
}

void THKeHuHuiYuanXiangXi::fillFrom(const QSqlRecord &row)
{
    const auto text = [&row](const char *field) { return row.value(QLatin1String(field)).toString(); };
    m_card->setText(text("KH_KaHao"));
    m_name->setText(text("KH_MingCheng"));
    // Assigns the id and the display together. The display pointer is copied back unchanged, so
    // only the id really changes.
    m_manager = {text("KH_GuanLiYuanID"), m_manager.display};
    m_manager.display->setText(text("YG_XingMing"));
    m_recommender = {text("KH_TuiJianRenID"), m_recommender.display};
    // The recommender is stored by member number, since the member picker hands back KH_BianHao.
    // Its name is therefore looked up separately, and an empty id shows no name.
    m_recommender.display->setText(m_recommender.id.isEmpty() ? QString()
                                                              : MemberRecords::memberName(m_recommender.id));
    m_area = {text("KH_QuYuID"), m_area.display};
    m_area.display->setText(text("LB_MingCheng"));
    m_kind = {text("KH_LeiBieID"), m_kind.display};
    // The category name is looked up by the numeric id; an empty id shows no name.
    m_kind.display->setText(m_kind.id.isEmpty() ? QString() : MemberRecords::attributeName(m_kind.id.toLongLong()));
    m_sex->setCurrentText(text("KH_XingBie"));
    m_telephone->setText(text("KH_DianHua"));
    m_mobile->setText(text("KH_ShouJi"));
    m_fax->setText(text("KH_ChuanZhen"));
    m_qq->setText(text("KH_QQ"));
    m_weChat->setText(text("KH_WeiXin"));
    m_email->setText(text("KH_Email"));
    m_identityCard->setText(text("KH_ShenFenZheng"));
    m_postcode->setText(text("KH_YouZhengBianMa"));
    m_address->setText(text("KH_DiZhi"));
    m_remark->setPlainText(text("KH_BeiZhu"));
    m_status->setText(text("KH_ZhuangTai"));
    setDateText(m_birthday, text("KH_ChuShengRiQi"));
    setDateText(m_expiry, text("KH_YouXiaoQiXian"));
    setDateText(m_registered, text("KH_RiQi"));
    m_points->setText(text("KH_DangQianJiFen"));
    m_balance->setText(text("KH_DangQianYuCun"));
    // A member without a stored photo keeps whatever picture is currently shown.
    const QByteArray photo = row.value(QStringLiteral("KH_XiangPian")).toByteArray();
    if (!photo.isEmpty())
        m_picture->setBytes(photo);
}

// Also clears the chosen ids with their display boxes, so that a continued
// add does not store the previous member's choices unseen.
void THKeHuHuiYuanXiangXi::clearEntries()
{
    for (QLineEdit *box : {m_name, m_telephone, m_fax, m_mobile, m_qq, m_weChat, m_email, m_identityCard, m_postcode,
                           m_address, m_password})
        box->clear();
    for (Choice *choice : {&m_area, &m_kind, &m_manager, &m_recommender}) {
        choice->id.clear();
        choice->display->clear();
    }
    m_remark->clear();
    // A new member starts with zero points and balance, status 正常, and today's date as birthday
    // and registration date.
    m_points->setText(QStringLiteral("0"));
    m_balance->setText(QStringLiteral("0"));
    m_status->setText(QStringLiteral("正常"));
    const QDate today = TextFormats::currentDateTime().date();
    for (QDateEdit *box : {m_birthday, m_registered})
        box->setDate(today);
    // No expiry unless one is chosen: a new member's stored balance stays spendable.
    m_expiry->setDate(NoDate);
}

void THKeHuHuiYuanXiangXi::proposeNumber()
{
    const std::optional<QString> number = MemberRecords::nextNumber();
    // On failure, the number and card keep their current texts.
    if (!number) {
        Messages::warning(ServerConnection::withAwayLine(QStringLiteral("编号生成失败")));
        return;
    }
    // The card follows only while it still equals the previously proposed number. With shown 0007
    // and card 0007, both become the new number; a card typed as 12AB stays as it is.
    if (m_card->text() == m_shownNumber)
        m_card->setText(*number);
    m_number->setText(*number);
    m_shownNumber = *number;
}

// While the card number is still the proposed one, it follows the member number.
void THKeHuHuiYuanXiangXi::carryCardAlong(const QString &number)
{
    // Example: shown 1001, card 1001, and the user types 10012, so the card becomes 10012 too.
    // Once the card has been typed differently, only m_shownNumber follows.
    if (m_card->text() == m_shownNumber)
        m_card->setText(number);
    m_shownNumber = number;
}

void THKeHuHuiYuanXiangXi::pickCategory(Choice &choice, const QString &kind)
{
    // Cleared first, so a cancelled or failed pick leaves ShuJuID empty and the choice unchanged.
    session().ShuJuID.clear();
    WindowFields fields;
    // pickArea passes 会员区域 and pickKind passes 会员类别 as the LeiBieID property.
    fields.properties.insert(QStringLiteral("LeiBieID"), kind);
    if (!WindowOpening::showModal(QStringLiteral("THShuXingXinXiXuanZe"), fields, this) || session().ShuJuID.isEmpty())
        return;
    // ShuJuID becomes the stored id, and LinShi becomes the shown name.
    choice.id = session().ShuJuID;
    choice.display->setText(session().LinShi);
}

void THKeHuHuiYuanXiangXi::pickArea()
{
    pickCategory(m_area, QStringLiteral("会员区域"));
}

void THKeHuHuiYuanXiangXi::pickKind()
{
    pickCategory(m_kind, QStringLiteral("会员类别"));
}

void THKeHuHuiYuanXiangXi::pickManager()
{
    session().ShuJuID.clear();
    WindowFields fields;
    fields.caption = QStringLiteral("业务主管选择");
    // As in pickCategory, a cancelled pick or an empty ShuJuID leaves the manager as it was.
    if (!WindowOpening::showModal(QStringLiteral("THGongSiYuanGongXuanZe"), fields, this) || session().ShuJuID.isEmpty())
        return;
    m_manager.id = session().ShuJuID;
    m_manager.display->setText(session().LinShi);
}

void THKeHuHuiYuanXiangXi::pickRecommender()
{
    session().ShuJuID.clear();
    WindowFields fields;
    fields.caption = QStringLiteral("选择推荐会员");
    if (!WindowOpening::showModal(QStringLiteral("THKeHuHuiYuanXuanZe"), fields, this) || session().ShuJuID.isEmpty())
        return;
    m_recommender.id = session().ShuJuID;
    m_recommender.display->setText(session().LinShi);
}

void THKeHuHuiYuanXiangXi::showAddressPanel()
{
    m_addressPanel->show();
}

void THKeHuHuiYuanXiangXi::writeAddress()
{
    if (!Messages::ask(QStringLiteral("在自动写入地址前请先选择会员区域，您是否写入当前地址")))
        return;
    // Example: building 1, 栋, 二单元, room 302 and suffix 室 give ShuJu5 + 1栋二单元302室. The session's
    // ShuJu5 is used as it stands, and the whole address box is replaced.
    m_address->setText(session().ShuJu5 + m_building->currentText() + m_buildingKind->currentText()
                       + m_unit->currentText() + m_room->text() + m_suffix->currentText());
    m_addressPanel->hide();
}

bool THKeHuHuiYuanXiangXi::setPhotoFromFile(const QString &fileName)
{
    return m_picture->setFromFile(fileName);
}

void THKeHuHuiYuanXiangXi::save()
{
    // Checks run in the order name, manager, status and stop at the first failure. A missing
    // manager opens the manager picker at once, but save must still be pressed again afterwards.
    if (m_name->text().trimmed().isEmpty()) {
        Messages::warning(QStringLiteral("请输入会员姓名"));
        m_name->setFocus();
        return;
    }
    if (m_manager.id.isEmpty()) {
        Messages::warning(QStringLiteral("请选择业务主管"));
        pickManager();
        return;
    }
    if (m_status->text().trimmed().isEmpty()) {
        Messages::warning(QStringLiteral("请选择会员状态"));
        return;
    }
    const QString number = m_number->text().trimmed();
    // In change mode, updateRecord receives the same common values as an add, without the password
    // or counters. The window closes only when updateRecord reports success.
    if (adding())
        add(number);
    else if (changing() && updateRecord(number, commonValues(), logEntry(QStringLiteral("修改会员信息"), QStringLiteral("修改成功"), number)))
        accept();
}

bool THKeHuHuiYuanXiangXi::readyToAsk(const QString &number)
{
    // A taken card is refused in both modes. An add also needs a non-empty password; a change
    // writes no password, so it needs none.
    if (refuseTakenCard(number))
        return false;
    if (!adding() || !m_password->text().isEmpty())
        return true;
    Messages::warning(QStringLiteral("请输入会员密码"));
    m_password->setFocus();
    return false;
}

// A card number identifies one member.
bool THKeHuHuiYuanXiangXi::refuseTakenCard(const QString &number)
{
    // The member's own number is passed along with the trimmed card text. Returning true means
    // refuse, and a failed check refuses just as a taken card does.
    const std::optional<bool> taken = MemberRecords::cardHeldByAnother(m_card->text().trimmed(), number);
    if (!taken) {
        Messages::warning(ServerConnection::withAwayLine(QStringLiteral("数据处理失败")));
        return true;
    }
    if (!*taken)
        return false;
    Messages::warning(QStringLiteral("当前会员卡号已存在，请更改其它卡号"));
    m_card->setFocus();
    return true;
}

RecordValues THKeHuHuiYuanXiangXi::commonValues() const
{
    // Dates go through dateText, so NoDate is stored as empty text; status is the only text stored
    // untrimmed.
    return {
        {QStringLiteral("KH_XiangPian"), m_picture->bytes()},
        {QStringLiteral("KH_KaHao"), m_card->text().trimmed()},
        {QStringLiteral("KH_MingCheng"), m_name->text().trimmed()},
        {QStringLiteral("KH_GuanLiYuanID"), m_manager.id},
        {QStringLiteral("KH_TuiJianRenID"), m_recommender.id},
        {QStringLiteral("KH_XingBie"), m_sex->currentText().trimmed()},
        {QStringLiteral("KH_DianHua"), m_telephone->text().trimmed()},
        {QStringLiteral("KH_ChuanZhen"), m_fax->text().trimmed()},
        {QStringLiteral("KH_ShouJi"), m_mobile->text().trimmed()},
        {QStringLiteral("KH_QQ"), m_qq->text().trimmed()},
        {QStringLiteral("KH_WeiXin"), m_weChat->text().trimmed()},
        {QStringLiteral("KH_Email"), m_email->text().trimmed()},
        {QStringLiteral("KH_ShenFenZheng"), m_identityCard->text().trimmed()},
        {QStringLiteral("KH_QuYuID"), m_area.id},
        {QStringLiteral("KH_YouZhengBianMa"), m_postcode->text().trimmed()},
        {QStringLiteral("KH_LeiBieID"), m_kind.id},
        {QStringLiteral("KH_ChuShengRiQi"), dateText(m_birthday)},
        {QStringLiteral("KH_DiZhi"), m_address->text().trimmed()},
        {QStringLiteral("KH_BeiZhu"), m_remark->toPlainText().trimmed()},
        {QStringLiteral("KH_ZhuangTai"), m_status->text()},
        {QStringLiteral("KH_YouXiaoQiXian"), dateText(m_expiry)},
        {QStringLiteral("KH_RiQi"), dateText(m_registered)},
    };
}

// The last-contact date and time are written by an add only: changing a
// member's details is not a contact with the member.
void THKeHuHuiYuanXiangXi::add(const QString &number)
{
    RecordValues values = commonValues();
    // Only the hash of the typed password is stored.
    values << RecordValues::value_type{QStringLiteral("KH_MiMa"), PasswordHash::hash(m_password->text())}
           << RecordValues::value_type{QStringLiteral("KH_LaiYuan"), QStringLiteral("系统")}
           << RecordValues::value_type{QStringLiteral("KH_ZuiJinLianXiRiQi"), dateText(m_registered)}
           << RecordValues::value_type{QStringLiteral("KH_ZuiJinLianXiShiJian"), TextFormats::now()};
    // All six counters start at zero.
    for (const char *counter : {"KH_DangQianJiFen", "KH_ZongJiFen", "KH_DangQianYuCun", "KH_XiaoFeiZongE",
                                "KH_ShengYuCiShu", "KH_CiShuZongShu"})
        values << RecordValues::value_type{QString::fromLatin1(counter), 0};
    // On failure, the form stays as it was filled.
    if (!insertRecord(number, values, logEntry(QStringLiteral("添加会员信息"), QStringLiteral("添加成功"), number)))
        return;
    // Unless continuous entry is checked, the window closes. Otherwise the form is cleared and a
    // new number is proposed for the next member.
    if (!m_continuous->isChecked()) {
        accept();
        return;
    }
    clearEntries();
    proposeNumber();
}
