// Forms with a label over a field beside a row of choice buttons, at the
// window sizes shops use: nothing drawn over anything else, and every field
// at least as wide and tall as it needs to be typed in.
#include "app/app_routes.h"
#include "core/preferences.h"
#include "features/finance/fund_dialogs.h"
#include "features/parties/party_form_sheet.h"
#include "sales_fixture.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/navigator.h"
#include "support/backend_drain.h"
#include "support/deadlines.h"
#include "support/still_drawing.h"
#include "support/test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace sorvik;

namespace {

struct Shown
{
    QWidget *widget;
    QRect rect; // in the window's coordinates, cut to what is visible
};

// Walks up from the parent of the second widget, so a widget does not count as its own ancestor,
// and ends with false once a top-level widget has no parent left.
bool isAncestor(const QWidget *maybe, const QWidget *of)
{
    for (const QWidget *w = of->parentWidget(); w; w = w->parentWidget())
        if (w == maybe)
            return true;
    return false;
}

QString nameOf(const QWidget *widget)
{
    // Labels and buttons are told apart by their text; other widgets fall through to class and
    // object name, such as "QLineEdit amountField".
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return QStringLiteral("label \"%1\"").arg(label->text());
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return QStringLiteral("button \"%1\"").arg(button->text());
    return widget->metaObject()->className() + QStringLiteral(" ") + widget->objectName();
}

// Labels, buttons and fields that the form shows, where the window shows them.
QList<Shown> shownParts(QWidget *form)
{
    QList<Shown> parts;
    QWidget *top = form->window();
    for (QWidget *w : form->findChildren<QWidget *>()) {
        const bool part = (qobject_cast<QLabel *>(w) && !qobject_cast<QLabel *>(w)->text().isEmpty())
            || qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
            || qobject_cast<QComboBox *>(w) || qobject_cast<QPlainTextEdit *>(w);
        // Being shown is not enough: a part scrolled out of its area is visible to the window but
        // has an empty visible region, and its position would give false overlaps.
        if (!part || !w->isVisibleTo(top) || w->visibleRegion().isEmpty())
            continue;
        // Parts inside a field (a combo's line edit, a button's icon label) go with it.
        if (w->parentWidget()
            && (qobject_cast<QComboBox *>(w->parentWidget())
                || qobject_cast<QAbstractButton *>(w->parentWidget())
                || qobject_cast<QLineEdit *>(w->parentWidget())))
            continue;
        // Mapping to the window puts parts with different parents into one coordinate system,
        // without which their rectangles could not be compared.
        parts << Shown { w, QRect(w->mapTo(top, QPoint(0, 0)), w->size()) };
    }
    return parts;
}

// Gathers the faults as text instead of stopping at the first, so one failed run names all
// squashed fields and overlapping pairs. An empty list means the form passed.
QStringList overlapsIn(QWidget *form)
{
    QStringList faults;
    const QList<Shown> parts = shownParts(form);
    for (int i = 0; i < parts.size(); ++i) {
        const Shown &a = parts[i];
        if (auto *field = qobject_cast<QLineEdit *>(a.widget)) {
            // Takes the larger of hint and set minimum in each direction: a hint of 40x22 with a
            // minimum of 0x38 gives 40x38. The width must also reach 120 pixels, so a field 100
            // wide fails here even though 40 would do.
            const QSize least = field->minimumSizeHint().expandedTo(field->minimumSize());
            if (field->width() < qMax(least.width(), 120) || field->height() < least.height())
                faults << QStringLiteral("%1 squashed to %2x%3")
                              .arg(nameOf(field))
                              .arg(field->width())
                              .arg(field->height());
        }
        // Starting after i compares each pair once and no part with itself.
        for (int j = i + 1; j < parts.size(); ++j) {
            const Shown &b = parts[j];
            if (isAncestor(a.widget, b.widget) || isAncestor(b.widget, a.widget))
                continue;
            // One shared pixel is enough. A part at x 10 with width 100 ends at pixel 109, so a
            // neighbour starting at 110 passes and one at 109 is a fault.
            if (a.rect.intersects(b.rect))
                faults << QStringLiteral("%1 %2 overlaps %3 %4")
                              .arg(nameOf(a.widget))
                              .arg(QStringLiteral("%1,%2 %3x%4")
                                       .arg(a.rect.x())
                                       .arg(a.rect.y())
                                       .arg(a.rect.width())
                                       .arg(a.rect.height()))
                              .arg(nameOf(b.widget))
                              .arg(QStringLiteral("%1,%2 %3x%4")
                                       .arg(b.rect.x())
                                       .arg(b.rect.y())
                                       .arg(b.rect.width())
                                       .arg(b.rect.height()));
        }
    }
    return faults;
}

} // namespace

class TestFormLayouts : public QObject
{
    Q_OBJECT
    QTemporaryDir m_prefsDir;

private slots:
    void initTestCase()
    {
        test::requireIsolatedHome();
        Preferences::setInstance(std::make_shared<Preferences>(m_prefsDir.filePath("preferences.json")));
        applyAppTheme(*qApp);
    }
    void formsKeepTheirPartsApart_data();
    void formsKeepTheirPartsApart();
};

void TestFormLayouts::formsKeepTheirPartsApart_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QSize>("window");
    const QStringList forms { QStringLiteral("party"), routes::kAddItem, routes::kAddExpense,
        QStringLiteral("fund entry"), routes::kRecordPayment };
    // Five forms at three sizes give fifteen rows. The names that are not routes, "party" and
    // "fund entry", are picked out by comparison in the test itself.
    for (const QSize size : { QSize(1280, 720), QSize(1366, 768), QSize(1920, 1080) })
        for (const QString &form : forms)
            QTest::addRow("%s at %dx%d", qPrintable(form), size.width(), size.height()) << form << size;
}

void TestFormLayouts::formsKeepTheirPartsApart()
{
    QFETCH(QString, form);
    QFETCH(QSize, window);
    test::SalesFixture company;
    company.addCustomer(QStringLiteral("Asha Traders"), 500);

    QWidget main;
    main.resize(window);
    auto *navigator = new Navigator(&main);
    routes::registerScreenRoutes(navigator->routes());
    navigator->pushAndRemoveAll(new QWidget);
    main.show();
    // The visible regions read later are empty until the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&main, test::kWorkDeadlineMs));

    QWidget *shown = nullptr;
    if (form == QStringLiteral("party")) {
        shown = new PartyFormSheet(parties::PartyFormState::forNew());
        // The task is held but not awaited, since the form has to stay open while it is measured.
        auto task = navigator->showBottomSheet(shown);
        Q_UNUSED(task);
    } else if (form == QStringLiteral("fund entry")) {
        auto *dialog = new finance::FundEntryDialog;
        shown = dialog;
        auto task = navigator->showDialog(dialog);
        Q_UNUSED(task);
    } else {
        shown = navigator->routes().build(form, {});
        QVERIFY(shown);
        navigator->pushAndRemoveAll(shown);
    }
    test::waitForStillDrawing(&main);
    // Pictures are saved only when the variable names a folder. Slashes leave the form's name so
    // that a route cannot point into a subfolder; "party" at 1280 wide becomes party-1280.png.
    if (const QString folder = qEnvironmentVariable("SORVIK_SCREENS_DIR"); !folder.isEmpty())
        main.grab().save(folder
            + QStringLiteral("/%1-%2.png").arg(QString(form).remove(QLatin1Char('/'))).arg(window.width()));
    const QStringList faults = overlapsIn(shown);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // The form is taken off before the backend work is finished, and both happen while the fixture
    // and its client still exist.
    navigator->pushAndRemoveAll(new QWidget);
    test::finishBackendWork(*company.client());
}

QTEST_MAIN(TestFormLayouts)
#include "test_form_layouts.moc"
