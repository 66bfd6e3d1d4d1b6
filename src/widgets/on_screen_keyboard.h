#pragma once

#include <QWidget>

class QPushButton;

// "软键盘": a keyboard of the standard layout on screen. Its keys never take
// the focus; each press goes to the control that has the focus in the
// keyboard's owner window.
class TRuanJianPan : public QWidget
{
    Q_OBJECT

public:
    explicit TRuanJianPan(QWidget *owner);

    // Shows the keyboard below its owner, or hides it.
    void toggle();

private:
    struct Key
    {
        QString normal;    // the character typed, or the caption of a function key
        QString shifted;   // the character typed with Shift; empty for function keys
        int code = 0;      // Qt key code of a function key; 0 for a character key
        int stretch = 2;
    };

    static QList<Key> characters(const QString &normal, const QString &shifted);
    QString shownCharacter(const Key &key) const;
    void addRow(class QVBoxLayout *rows, const QList<Key> &keys);
    void press(const Key &key);
    void send(int code, const QString &text) const;
    void refreshCaptions();

    QList<QPair<QPushButton *, Key>> m_buttons;
    bool m_shift = false;
    bool m_caps = false;
};
