#pragma once

#include "shop_parameters.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// "收银设置" of "系统基本配置": how the shop's scale labels are laid out and
// when a held sale counts as old. Kept in the shop database, so it holds
// for every till at once.
class TillSettingsPage : public QWidget
{
    Q_OBJECT

public:
    explicit TillSettingsPage(QWidget *parent = nullptr);

    void load();
    // The settings as typed; nothing (after its message) when the prefixes
    // are not "20-29" or "21,22".
    std::optional<ShopParameters::TillSettings> typed();
    // Writes what typed() gives; false when it could not.
    bool save(const ShopParameters::TillSettings &settings);

private:
    void tryCode();

    QLineEdit *m_prefixes = nullptr;
    QSpinBox *m_itemDigits = nullptr;
    QComboBox *m_value = nullptr;
    QSpinBox *m_days = nullptr;
    QLineEdit *m_sample = nullptr;
    QLabel *m_reading = nullptr;
};
