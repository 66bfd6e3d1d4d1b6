/*
 * Shows and edits the shop-wide scale-label layout and held-sale age kept in the shop database.
 * load() fills the boxes from there. typed() turns the boxes back into settings and refuses, after
 * a warning, when the prefix text does not parse. save() writes a settings value the caller got
 * from typed(). The trial scan also goes through typed(), so it decodes with the layout on screen,
 * saved or not.
 */
#include "till_settings_page.h"

#include "database.h"
#include "messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TillSettingsPage::TillSettingsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ShouYinSheZhi"));
    m_prefixes = new QLineEdit;
    m_prefixes->setObjectName(QStringLiteral("ETiaoMaQianZhui"));
    m_prefixes->setPlaceholderText(QStringLiteral("20-29"));
    m_itemDigits = new QSpinBox;
    m_itemDigits->setObjectName(QStringLiteral("EHuoHaoWeiShu"));
    m_itemDigits->setRange(4, 6);
    m_value = new QComboBox;
    m_value->setObjectName(QStringLiteral("CTiaoMaNeiRong"));
    // The order of these entries is relied on by load() and typed(): index 0 stands for
    // ScaleFormat::Value::Price and index 1 for Weight.
    m_value->addItems({QStringLiteral("金额（分）"), QStringLiteral("重量（克）")});
    m_days = new QSpinBox;
    m_days->setObjectName(QStringLiteral("EGuaDanTianShu"));
    m_days->setRange(1, 365);
    m_sample = new QLineEdit;
    m_sample->setObjectName(QStringLiteral("EShiSao"));
    m_sample->setPlaceholderText(QStringLiteral("扫描一张电子秤条码"));
    auto *tryButton = new QPushButton(QStringLiteral("试扫"));
    tryButton->setObjectName(QStringLiteral("BShiSao"));
    // Not an auto-default button, so it does not become a surrounding dialog's default button when
    // it takes focus.
    tryButton->setAutoDefault(false);
    m_reading = new QLabel;
    m_reading->setObjectName(QStringLiteral("LShiSao"));
    // Clicking the button and pressing Enter in the sample box run the same trial.
    connect(tryButton, &QPushButton::clicked, this, &TillSettingsPage::tryCode);
    connect(m_sample, &QLineEdit::returnPressed, this, &TillSettingsPage::tryCode);

    auto *days = new QHBoxLayout;
    days->addWidget(m_days);
    days->addWidget(new QLabel(QStringLiteral("天提示")));
    days->addStretch();
    auto *sample = new QHBoxLayout;
    sample->addWidget(m_sample, 1);
    sample->addWidget(tryButton);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("条码前缀"), m_prefixes);
    form->addRow(QStringLiteral("货号位数"), m_itemDigits);
    form->addRow(QStringLiteral("条码内容"), m_value);
    form->addRow(QString(), sample);
    form->addRow(QString(), m_reading);
    form->addRow(QStringLiteral("挂单超过"), days);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("本页设置对所有收银台有效")));
    layout->addLayout(form);
    layout->addStretch();
}

void TillSettingsPage::load()
{
    const ShopParameters::TillSettings settings = ShopParameters::readTillSettings(TTData::instance().Adata());
    m_prefixes->setText(settings.scale.prefixText());
    m_itemDigits->setValue(settings.scale.itemDigits);
    // Any value other than Weight shows as the first entry, price.
    m_value->setCurrentIndex(settings.scale.value == ScaleFormat::Value::Weight ? 1 : 0);
    m_days->setValue(settings.heldSaleDays);
}

std::optional<ShopParameters::TillSettings> TillSettingsPage::typed()
{
    // The prefix text is the only check here; the other boxes are held to valid values by their
    // ranges and entries.
    const std::optional<QList<int>> prefixes = ScaleFormat::parsePrefixes(m_prefixes->text());
    if (!prefixes) {
        Messages::warning(QStringLiteral("条码前缀格式不正确"));
        // Focus and selection leave the bad text ready to be typed over.
        m_prefixes->setFocus();
        m_prefixes->selectAll();
        return std::nullopt;
    }
    ShopParameters::TillSettings settings;
    settings.scale.prefixes = *prefixes;
    settings.scale.itemDigits = m_itemDigits->value();
    settings.scale.value = m_value->currentIndex() == 1 ? ScaleFormat::Value::Weight : ScaleFormat::Value::Price;
    settings.heldSaleDays = m_days->value();
    return settings;
}

bool TillSettingsPage::save(const ShopParameters::TillSettings &settings)
{
    return ShopParameters::writeTillSettings(TTData::instance().Adata(), settings);
}

// How the till would read the code with the layout as typed, before it is saved.
void TillSettingsPage::tryCode()
{
    // Runs the same check as saving, so a bad prefix text warns here too and leaves the last
    // reading on the label.
    const std::optional<ShopParameters::TillSettings> settings = typed();
    if (!settings)
        return;
    // Blanks around the scanned text are trimmed before decoding; a code that does not fit the
    // layout shows the not-ours message instead of a description.
    const std::optional<ScaleLabel> label = ScaleCodes::decode(m_sample->text().trimmed(), settings->scale);
    m_reading->setText(label ? ScaleCodes::describe(*label) : QStringLiteral("不是本店的电子秤条码"));
}
