#include "areas.h"
#include "login_window.h"
#include "main_window.h"
#include "report_designer.h"
#include "report_preview.h"
#include "scripted_messages.h"
#include "session.h"
#include "shop_fixture.h"
#include "window_fit.h"
#include "window_opening.h"
#include "window_registry.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTemporaryFile>

namespace {

// The commonest till screen less its task bar.
const QSize Screen(1366, 728);
// A delivery's stock document runs to many lines: twice what the first layout showed.
constexpr int DocumentLinesInView = 10;

bool isControl(const QWidget *widget)
{
    return qobject_cast<const QLabel *>(widget) || qobject_cast<const QAbstractButton *>(widget)
        || qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QGroupBox *>(widget)
        || qobject_cast<const QAbstractItemView *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QCalendarWidget *>(widget)
        || qobject_cast<const QProgressBar *>(widget);
}

// Qt's own parts of a compound control (a combo box's line edit, a calendar's
// buttons, a tab bar's scroll arrows) are that control's business.
bool insideCompound(const QWidget *widget, const QWidget *window)
{
    if (widget->objectName().startsWith(QLatin1String("qt_")))
        return true;
    for (const QWidget *up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (qobject_cast<const QComboBox *>(up) || qobject_cast<const QAbstractSpinBox *>(up)
            || qobject_cast<const QCalendarWidget *>(up) || qobject_cast<const QTabBar *>(up)
            || qobject_cast<const QHeaderView *>(up) || qobject_cast<const QAbstractItemView *>(up))
            return true;
    }
    return false;
}

// Contents of a scroll area may reach past its viewport in a direction it
// scrolls; where its scroll bar is off, what lies past the edge is cut.
const QAbstractScrollArea *scrollAreaOf(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    const auto *area = parent ? qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()) : nullptr;
    return area && area->viewport() == parent ? area : nullptr;
}

bool liesInside(const QWidget *widget)
{
    const QRect parent = widget->parentWidget()->rect();
    const QRect own = widget->geometry();
    const QAbstractScrollArea *area = scrollAreaOf(widget);
    if (!area)
        return parent.contains(own);
    const bool cutAcross = area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
    const bool cutDown = area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
    return !(cutAcross && own.right() > parent.right()) && !(cutDown && own.bottom() > parent.bottom());
}

// A control of a scroll area that reaches below the area's visible part is
// not seen without scrolling down, and one reaching past its right edge
// without a scroll bar across is cut: the window does not fit. A pane folded
// to a sliver hides its controls on purpose.
QString hiddenInScrollArea(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        const auto *area = qobject_cast<const QScrollArea *>(up);
        if (!area || !area->viewport()->isAncestorOf(widget) || area->viewport()->width() <= 1)
            continue;
        const QRect shown = area->viewport()->rect();
        const QPoint bottomRight = widget->mapTo(area->viewport(), QPoint(widget->width() - 1, widget->height() - 1));
        if (bottomRight.y() > shown.bottom())
            return QStringLiteral(" needs scrolling");
        if (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && bottomRight.x() > shown.right())
            return QStringLiteral(" cut at the right");
    }
    return {};
}

QString describe(const QWidget *widget)
{
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        text += QLatin1Char('#') + widget->objectName();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        text += QLatin1String(" \"") + label->text().left(20) + QLatin1Char('"');
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        text += QLatin1String(" \"") + button->text().left(20) + QLatin1Char('"');
    return text;
}

// A page wider or taller than the main window's room grows the main window
// past the screen; a window of its own needs room for its frame as well.
QStringList sizeFaults(const QWidget *top, bool ownWindow)
{
    // A maximised window's frame is the window manager's to fit.
    const bool framed = ownWindow && !top->isMaximized() && !top->windowFlags().testFlag(Qt::FramelessWindowHint);
    const QSize needed = top->size() + (framed ? WindowFit::FrameAllowance : QSize());
    if (needed.width() <= Screen.width() && needed.height() <= Screen.height())
        return {};
    return {QStringLiteral("window %1×%2%3")
                .arg(top->width())
                .arg(top->height())
                .arg(framed ? QStringLiteral(" with its frame") : QString())};
}

QStringList faults(QWidget *window, bool ownWindow)
{
    QStringList found = sizeFaults(window->window(), ownWindow);
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->isVisible() || widget->window() != window->window() || !isControl(widget)
            || insideCompound(widget, window))
            continue;
        if (!liesInside(widget))
            found << describe(widget) + QStringLiteral(" outside its parent");
        else if (const QString hidden = hiddenInScrollArea(widget, window); !hidden.isEmpty())
            found << describe(widget) + hidden;
        // A size the window chose on purpose (a narrow pick button, a status
        // text that wraps in whatever room is left, a minimum set below the
        // hint) is not squashed.
        QSize least = widget->minimumSizeHint();
        if (widget->minimumWidth() > 0)
            least.setWidth(widget->minimumWidth());
        if (widget->minimumHeight() > 0)
            least.setHeight(widget->minimumHeight());
        const QSizePolicy policy = widget->sizePolicy();
        const bool fixedWidth = widget->minimumWidth() == widget->maximumWidth()
            || policy.horizontalPolicy() == QSizePolicy::Ignored;
        const bool fixedHeight = widget->minimumHeight() == widget->maximumHeight()
            || policy.verticalPolicy() == QSizePolicy::Ignored;
        if (least.isValid() && ((!fixedWidth && widget->width() < least.width())
                                || (!fixedHeight && widget->height() < least.height())))
            found << QStringLiteral("%1 %2×%3 below %4×%5")
                         .arg(describe(widget))
                         .arg(widget->width())
                         .arg(widget->height())
                         .arg(least.width())
                         .arg(least.height());
    }
    return found;
}

} // namespace

class tst_ScreenFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyWindowFits_data();
    void everyWindowFits();
    void printingWindowsFitWithTheirFrame_data();
    void printingWindowsFitWithTheirFrame();
    void documentLinesHaveTheRoom_data();
    void documentLinesHaveTheRoom();
    void growingWindowStaysOnScreen();

private:
    std::unique_ptr<ShopFixture> m_fixture;
    std::unique_ptr<TQH> m_main;
};

void tst_ScreenFit::initTestCase()
{
    registerAreas();
    m_fixture = std::make_unique<ShopFixture>();
    session().CaoZuoYuanID = QStringLiteral("YG001");
    session().CaoZuoYuan = QStringLiteral("超级管理员");
    m_main = std::make_unique<TQH>();
    m_main->resize(Screen);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

void tst_ScreenFit::everyWindowFits_data()
{
    QTest::addColumn<QString>("className");
    for (const QString &name : WindowRegistry::names())
        QTest::newRow(qPrintable(name)) << name;
}

// Every registered window, a page docked in the main window or a dialog, at
// its opening size on a 1366×728 desktop.
void tst_ScreenFit::everyWindowFits()
{
    QFETCH(QString, className);
    ScriptedMessages messages;
    m_main->resize(Screen);
    // Record windows open in their "add" mode; the others ignore the field.
    WindowFields fields;
    fields.properties.insert(QStringLiteral("Var_GongNeng"), QStringLiteral("1"));
    QWidget *window = WindowOpening::create(className, fields, m_main.get());
    QVERIFY(window);
    auto *dialog = qobject_cast<QDialog *>(window);
    if (dialog) {
        dialog->setWindowModality(Qt::NonModal);
        dialog->show();
    } else {
        m_main->PageAddForm(window);
    }
    QTest::qWait(150);
    QWidget *shown = dialog ? static_cast<QWidget *>(dialog) : window;
    if (!shown->isVisible()) {
        delete window;
        QSKIP("closed itself on opening without its fields");
    }
    QStringList found = faults(shown, dialog);
    // Every page of a list's search pane, not only the one in front.
    const auto *pane = shown->findChild<QScrollArea *>(QStringLiteral("searchPaneScroll"));
    if (auto *pages = pane ? qobject_cast<QTabWidget *>(pane->widget()) : nullptr) {
        for (int page = 1; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            QTest::qWait(50);
            found << faults(shown, dialog);
        }
    }
    found.removeDuplicates();
    delete window;
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("\n"))));
}

void tst_ScreenFit::printingWindowsFitWithTheirFrame_data()
{
    QTest::addColumn<bool>("designer");
    QTest::newRow("print preview") << false;
    QTest::newRow("template designer") << true;
}

// Opened from the printing windows rather than the registry; they ask for
// more than a 1366×768 screen has.
void tst_ScreenFit::printingWindowsFitWithTheirFrame()
{
    QFETCH(bool, designer);
    ScriptedMessages messages;
    std::unique_ptr<QDialog> window;
    if (designer)
        window = std::make_unique<THDaYinMoBanSheJi>(QStringLiteral("会员信息详细"), m_main.get());
    else
        window = std::make_unique<ReportPreviewDialog>(nullptr, QStringLiteral("会员信息详细"), m_main.get());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QStringList found = sizeFaults(window.get(), true);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("\n"))));
}

void tst_ScreenFit::documentLinesHaveTheRoom_data()
{
    QTest::addColumn<QString>("className");
    QTest::newRow("stock-in") << "THChanPinRuKuGuanLi";
    QTest::newRow("stocktake") << "THGongSiKuCunPanDian";
}

// Lines are typed and checked one after another: the grid, not the product
// finder above it, takes the room of the page.
void tst_ScreenFit::documentLinesHaveTheRoom()
{
    QFETCH(QString, className);
    ScriptedMessages messages;
    m_main->resize(Screen);
    QWidget *window = WindowOpening::create(className, {}, m_main.get());
    QVERIFY(window);
    m_main->PageAddForm(window);
    QTest::qWait(150);
    const auto *grid = window->findChild<QTableView *>(QStringLiteral("StringGrid1"));
    QVERIFY(grid);
    const int lines = grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize();
    delete window;
    QVERIFY2(lines >= DocumentLinesInView, qPrintable(QStringLiteral("%1 lines in view").arg(lines)));
}

// The product record grows downwards when its category tree opens.
void tst_ScreenFit::growingWindowStaysOnScreen()
{
    ScriptedMessages messages;
    WindowFields fields;
    fields.properties.insert(QStringLiteral("Var_GongNeng"), QStringLiteral("1"));
    std::unique_ptr<QWidget> window(WindowOpening::create(QStringLiteral("THChanPinXiangXiXinXi"), fields, m_main.get()));
    auto *dialog = qobject_cast<QDialog *>(window.get());
    QVERIFY(dialog);
    dialog->setWindowModality(Qt::NonModal);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const int closedHeight = dialog->height();
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("BLeiBie")), Qt::LeftButton);
    QTRY_VERIFY(dialog->height() > closedHeight);
    QTRY_VERIFY2(dialog->y() + dialog->height() + WindowFit::FrameAllowance.height() <= Screen.height(),
                 qPrintable(QStringLiteral("%1 + %2").arg(dialog->y()).arg(dialog->height())));
}

int main(int argc, char *argv[])
{
    // The offscreen screen is as large as the desktop under test.
    QTemporaryFile config;
    config.open();
    config.write(QByteArrayLiteral("{\"screens\":[{\"name\":\"till\",\"x\":0,\"y\":0,\"width\":1366,\"height\":728,"
                                   "\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}"));
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    WindowFit::install();
    tst_ScreenFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screen_fit.moc"
