// The parties screen on the embedded backend: its tabs, search, realtime
// reloads, and the delete with its undo.
#include "features/parties/parties_screen.h"
#include "features/parties/party_form_sheet.h"
#include "features/parties/party_ledger_screen.h"
#include "features/parties/party_rows_model.h"
#include "features/parties/party_writes.h"
#include "parties_fixture.h"
#include "shared/desktop/confirm_dialog.h"
#include "shared/desktop/elided_label.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/snack_bar.h"
#include "support/await.h"
#include "support/deadlines.h"

#include <QApplication>
#include <QComboBox>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace sorvik {

namespace {

// Reads the names from the model behind a tab, in row order, so the result does not depend on what
// is painted or scrolled into view. The tab must be the object name of an existing stack; there is
// no null check.
QStringList cardNames(PartiesScreen &screen, const char *tab)
{
    QStringList names;
    auto *pages = screen.findChild<QStackedWidget *>(tab);
    const QAbstractItemModel *cards = pages->findChild<QListView *>()->model();
    for (int row = 0; row < cards->rowCount(); ++row) {
        const QJsonObject party
            = cards->index(row, 0).data(parties::PartyRowsModel::RecordRole).toJsonObject();
        names << party.value("party_name").toString();
    }
    return names;
}

QString emptyText(PartiesScreen &screen, const char *tab)
{
    // Gives the label's text whether or not the stack currently shows the page it is on.
    return screen.findChild<QStackedWidget *>(tab)->findChild<QLabel *>("emptyPartiesText")->text();
}

// Looks the row up afresh by id, because a reload replaces the loaded rows. An id that is not
// loaded gives an empty record.
backend::Record loadedRow(const PartiesScreen &screen, const QString &id)
{
    for (const backend::Record &row : screen.loadedParties()) {
        if (row.value("id").toString() == id)
            return row;
    }
    return {};
}

} // namespace

// Each test fills its company before it builds the screen, then waits for loading to end. The
// fixture is declared before the window, so the window, with the navigator and screens in it, is
// destroyed while the backend still exists. Sheets and dialogs are driven by holding the screen's
// coroutine, acting on the overlay it opened, and then awaiting the coroutine to its end.
class TestPartiesScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Staff and permissions are global. Clearing them on both sides of a test means that one which
    // fails halfway leaves nothing behind.
    void init() { AppGlobals::clearStaff(); }

    void cleanup() { AppGlobals::clearStaff(); }

    // A staff member sees only the actions the permission map allows.
    void permissionGates_data()
    {
        QTest::addColumn<QJsonObject>("parties");
        QTest::addColumn<bool>("add");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("remove");
        QTest::newRow("view only") << QJsonObject { { "view", true } } << false << false << false;
        QTest::newRow("create and edit")
            << QJsonObject { { "create", true }, { "edit", true }, { "delete", false } } << true << true
            << false;
        // The text "true" is not the boolean true, so it must not grant the delete.
        QTest::newRow("delete given as text")
            << QJsonObject { { "delete", "true" } } << false << false << false;
        QTest::newRow("everything") << QJsonObject { { "create", true }, { "edit", true },
            { "delete", true } } << true
                                    << true << true;
    }
    void permissionGates()
    {
        QFETCH(QJsonObject, parties);
        QFETCH(bool, add);
        QFETCH(bool, edit);
        QFETCH(bool, remove);
        test::PartiesFixture fixture;
        fixture.insertParty({ { "party_name", "Anil" }, { "party_type", "Customer" } });
        AppGlobals::activeStaffId = QStringLiteral("staff-1");
        AppGlobals::activeStaffPermissions = QJsonObject { { "parties", parties } };
        QWidget window;
        auto *navigator = new Navigator(&window);
        auto *screen = new PartiesScreen;
        navigator->pushAndRemoveAll(screen);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), test::kWorkDeadlineMs);
        // Without the right the button is not created at all, so the check is for null and not for
        // a hidden widget.
        QCOMPARE(screen->findChild<QPushButton *>("addPartyButton") != nullptr, add);

        // The coroutine runs up to the point where it waits for the sheet, so the sheet is already
        // open on the next line. Closing it lets the coroutine finish, and it is awaited before
        // the window goes out of scope.
        QCoro::Task<void> task = screen->showPartyOptions(screen->loadedParties().first());
        QWidget *sheet = navigator->openOverlays().value(0);
        QVERIFY(sheet);
        QVERIFY(sheet->findChild<QPushButton *>("viewLedgerOption"));
        QCOMPARE(sheet->findChild<QPushButton *>("editPartyOption") != nullptr, edit);
        QCOMPARE(sheet->findChild<QPushButton *>("deletePartyOption") != nullptr, remove);
        navigator->closeTopmost();
        sorvik::test::await(std::move(task));
    }

    void tabsSearchAndRealtime()
    {
        test::PartiesFixture fixture;
        fixture.insertParty(
            { { "party_name", "ravi" }, { "party_type", "Supplier" }, { "phone_number", "98450" } });
        fixture.insertParty({ { "party_name", "Anil" }, { "party_type", "Customer" } });
        // The type is compared exactly: "customer" in lower case is loaded, which makes the count
        // 3, but shows in neither tab.
        fixture.insertParty({ { "party_name", "Lower" }, { "party_type", "customer" } });
        PartiesScreen screen;
        QTRY_VERIFY_WITH_TIMEOUT(!screen.isLoading(), test::kWorkDeadlineMs);
        QCOMPARE(cardNames(screen, "customersTab"), QStringList { "Anil" });
        QCOMPARE(cardNames(screen, "suppliersTab"), QStringList { "ravi" });
        QCOMPARE(screen.loadedParties().size(), 3);

        // Another window adds a customer: the channel reloads the list.
        fixture.insertParty({ { "party_name", "Bala" }, { "party_type", "Customer" } });
        // The extra parentheses keep the macro from splitting the list at its comma.
        QTRY_COMPARE_WITH_TIMEOUT(
            cardNames(screen, "customersTab"), (QStringList { "Anil", "Bala" }), test::kWorkDeadlineMs);

        // "98" is found in ravi's phone number 98450, so the search covers more than names. No
        // customer matches, and the empty text speaks of the search instead of saying that none
        // was added.
        screen.findChild<QLineEdit *>("partiesSearchField")->setText("98");
        QCOMPARE(cardNames(screen, "customersTab"), QStringList {});
        QCOMPARE(emptyText(screen, "customersTab"), QStringLiteral("No Customer match your search."));
        QCOMPARE(cardNames(screen, "suppliersTab"), QStringList { "ravi" });

        // The search stays applied across a reload.
        fixture.insertParty({ { "party_name", "Zed 98" }, { "party_type", "Customer" } });
        QTRY_COMPARE_WITH_TIMEOUT(
            cardNames(screen, "customersTab"), QStringList { "Zed 98" }, test::kWorkDeadlineMs);
    }

    // A tap on a card opens that party's options; a search resets the tabs'
    // models and builds no widget.
    void aTapOpensTheCardsOptionsAndSearchBuildsNoWidgets()
    {
        test::PartiesFixture fixture;
        for (int i = 0; i < 30; ++i)
            fixture.insertParty({ { "party_name", QStringLiteral("Customer %1").arg(i, 2, 10, QChar('0')) },
                { "party_type", "Customer" } });
        QWidget window;
        window.resize(1280, 720);
        auto *navigator = new Navigator(&window);
        auto *screen = new PartiesScreen;
        navigator->pushAndRemoveAll(screen);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, test::kWorkDeadlineMs));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), test::kWorkDeadlineMs);
        const qsizetype widgets = screen->findChildren<QWidget *>().size();
        auto *search = screen->findChild<QLineEdit *>("partiesSearchField");
        search->setText("2");
        QCOMPARE(cardNames(*screen, "customersTab").size(), 12); // 02, 12, 20 to 29
        // Clearing the search first brings back all 30 rows, so that index 5 below is "Customer
        // 05", counting from 00.
        search->clear();
        QCOMPARE(cardNames(*screen, "customersTab").size(), 30);
        QCOMPARE(screen->findChildren<QWidget *>().size(), widgets);

        auto *list = screen->findChild<QStackedWidget *>("customersTab")->findChild<QListView *>();
        const QModelIndex fifth = list->model()->index(5, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(fifth).center());
        QWidget *sheet = navigator->openOverlays().value(0);
        QVERIFY(sheet);
        QVERIFY(sheet->findChild<QPushButton *>("viewLedgerOption"));
        // Compares the full text, because the text a label displays may be cut to its width.
        const QList<ElidedLabel *> labels = sheet->findChildren<ElidedLabel *>();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(),
            [](const ElidedLabel *label) { return label->fullText() == QStringLiteral("Customer 05"); }));
        navigator->closeTopmost();
        QTRY_VERIFY_WITH_TIMEOUT(navigator->openOverlays().isEmpty(), test::kWorkDeadlineMs);
        QCoreApplication::processEvents(); // the options' coroutine ends
    }

    void withoutCompanyNothingLoads()
    {
        test::PartiesFixture fixture;
        // Undone before the screen is built, so the screen starts with no company to load for.
        AppGlobals::currentCompanyId.reset();
        PartiesScreen screen;
        // That nothing happens has no signal to wait for, so events run for a fixed time. The
        // screen must still be loading, on the first page of its stack.
        test::stayQuietFor(50);
        QVERIFY(screen.isLoading());
        QCOMPARE(screen.findChild<QStackedWidget *>("customersTab")->currentIndex(), 0);
    }

    // Delete through the confirmation: refused while an invoice names the
    // party, allowed otherwise with an undo that brings back every column.
    void deleteRefusalUndoAndItsWindow()
    {
        test::PartiesFixture fixture;
        const QString billed
            = fixture.insertParty({ { "party_name", "Billed" }, { "party_type", "Customer" } });
        fixture.insertSaleFor(billed);
        const QString chemist = fixture.insertParty({ { "party_name", "Chemist" },
            { "party_type", "Supplier" }, { "dl_number", "MH-MZ1-123456" }, { "balance", -120.25 } });
        QWidget window;
        window.resize(1280, 720);
        auto *navigator = new Navigator(&window);
        auto *screen = new PartiesScreen;
        navigator->pushAndRemoveAll(screen);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), test::kWorkDeadlineMs);
        auto *undoButton = screen->findChild<QToolButton *>("undoDeleteButton");

        // Starts the delete, presses the confirm button and returns the delete's result. The row
        // is looked up at call time, so the party must be in the loaded list by then.
        auto confirmDelete = [&](const QString &id) {
            QCoro::Task<bool> task = screen->deleteParty(loadedRow(*screen, id));
            auto *dialog = qobject_cast<ConfirmDialog *>(navigator->openOverlays().value(0));
            if (!dialog)
                qFatal("no confirmation dialog");
            dialog->findChild<QPushButton *>("confirmActionButton")->click();
            return sorvik::test::await(std::move(task));
        };

        QVERIFY(!confirmDelete(billed));
        QVERIFY(shownSnackBarTexts(screen).contains(parties::kDeleteRefusedMessage));
        // A refused delete remembers nothing, so there is no undo to offer for a party that still
        // exists.
        QVERIFY(!screen->rememberedParty());
        QVERIFY(undoButton->isHidden());
        QCOMPARE(fixture.row("parties", billed).value("party_name").toString(), QStringLiteral("Billed"));

        // Kept whole, so the comparison after the undo also covers the licence number, the
        // negative balance and the id.
        const backend::Record before = fixture.row("parties", chemist);
        QVERIFY(confirmDelete(chemist));
        QVERIFY(shownSnackBarTexts(screen).contains(parties::kPartyDeletedMessage));
        QVERIFY(!undoButton->isHidden());
        // The list empties through a reload that arrives later, hence the retry.
        QTRY_COMPARE_WITH_TIMEOUT(cardNames(*screen, "suppliersTab"), QStringList {}, test::kWorkDeadlineMs);

        sorvik::test::await(screen->undoDelete());
        QCOMPARE(fixture.row("parties", chemist), before);
        QVERIFY(shownSnackBarTexts(screen).contains(parties::kPartyRestoredMessage));
        QVERIFY(undoButton->isHidden());
        // The next delete looks Chemist up in the loaded rows, so the restored card must be back
        // first; otherwise it would be handed an empty record.
        QTRY_COMPARE_WITH_TIMEOUT(
            cardNames(*screen, "suppliersTab"), QStringList { "Chemist" }, test::kWorkDeadlineMs);

        // The undo is offered only for its window.
        screen->setUndoWindow(std::chrono::milliseconds(30));
        QVERIFY(confirmDelete(chemist));
        QVERIFY(screen->rememberedParty());
        QTRY_VERIFY_WITH_TIMEOUT(!screen->rememberedParty(), test::kWorkDeadlineMs);
        QVERIFY(undoButton->isHidden());
    }

    void cancelledDeleteChangesNothing()
    {
        test::PartiesFixture fixture;
        const QString id = fixture.insertParty({ { "party_name", "Kept" }, { "party_type", "Customer" } });
        QWidget window;
        auto *navigator = new Navigator(&window);
        auto *screen = new PartiesScreen;
        navigator->pushAndRemoveAll(screen);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), test::kWorkDeadlineMs);
        // The task is held so that the dialog can be answered in between; it then reports false
        // and the row stays.
        QCoro::Task<bool> task = screen->deleteParty(loadedRow(*screen, id));
        auto *dialog = qobject_cast<ConfirmDialog *>(navigator->openOverlays().value(0));
        QVERIFY(dialog);
        dialog->findChild<QPushButton *>("confirmCancelButton")->click();
        QVERIFY(!sorvik::test::await(std::move(task)));
        QVERIFY(!fixture.row("parties", id).isEmpty());
    }

    void optionsOpenTheLedger()
    {
        test::PartiesFixture fixture;
        fixture.insertParty({ { "party_name", "Anil" }, { "party_type", "Customer" }, { "balance", 40.0 } });
        QWidget window;
        auto *navigator = new Navigator(&window);
        auto *screen = new PartiesScreen;
        navigator->pushAndRemoveAll(screen);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), test::kWorkDeadlineMs);

        QCoro::Task<void> task = screen->showPartyOptions(screen->loadedParties().first());
        navigator->openOverlays().value(0)->findChild<QPushButton *>("viewLedgerOption")->click();
        PartyLedgerScreen *ledger = nullptr;
        // The assignment sits inside the retried condition, so the cast is repeated until the
        // ledger is on top, and the pointer is set once it succeeds.
        QTRY_VERIFY_WITH_TIMEOUT(
            (ledger = qobject_cast<PartyLedgerScreen *>(navigator->topScreen())), test::kWorkDeadlineMs);
        QCOMPARE(ledger->party()->value("party_name").toString(), QStringLiteral("Anil"));
        QVERIFY(navigator->openOverlays().isEmpty());
        // The ledger is not touched after it is popped. The options' task is awaited next, and
        // only then must the parties screen be on top again.
        navigator->pop(ledger);
        sorvik::test::await(std::move(task));
        QCOMPARE(navigator->topScreen(), screen);
    }

    // The form refuses a registered party without GSTIN, then saves only the
    // phone: a sale that moved the balance meanwhile keeps its move.
    void editSheetRefusesThenSaves()
    {
        test::PartiesFixture fixture;
        const QString id = fixture.insertParty({ { "party_name", "Kiran" }, { "party_type", "Customer" },
            { "balance", 100.0 }, { "dl_number", "DL-9" } });
        QWidget window;
        window.resize(1280, 720);
        auto *navigator = new Navigator(&window);
        auto *screen = new PartiesScreen;
        navigator->pushAndRemoveAll(screen);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), test::kWorkDeadlineMs);

        // The sheet is filled from the row as loaded, with a balance of 100. The update below
        // changes the stored balance to 600 behind its back, as a sale would.
        QCoro::Task<void> task = screen->showPartySheet(loadedRow(*screen, id));
        auto *sheet = qobject_cast<PartyFormSheet *>(navigator->openOverlays().value(0));
        QVERIFY(sheet);
        sorvik::test::await(
            backend::backend().from("parties").update({ { "balance", 600.0 } }).eq("id", id).execute());

        sheet->findChild<QComboBox *>("gstTypeCombo")->setCurrentText("Registered - Regular");
        // Called directly because its result is needed. The message appears on the sheet, which
        // has to stay open for a correction.
        QVERIFY(!sorvik::test::await(sheet->save()));
        QVERIFY(shownSnackBarTexts(sheet).contains("GSTIN is required for Registered parties"));

        sheet->findChild<QComboBox *>("gstTypeCombo")->setCurrentText("Unregistered / Consumer");
        sheet->findChild<QLineEdit *>("phoneNumberField")->setText(" 98450 ");
        // This time through the button: a successful save closes the sheet and ends the task, so
        // the message is looked for on the screen below.
        sheet->findChild<QPushButton *>("savePartyButton")->click();
        sorvik::test::await(std::move(task));
        QVERIFY(shownSnackBarTexts(screen).contains("Party Updated!"));
        QVERIFY(navigator->openOverlays().isEmpty());
        const backend::Record row = fixture.row("parties", id);
        // The spaces around the number are trimmed. A balance of 100 in the next check would mean
        // that the sheet had written back its old copy.
        QCOMPARE(row.value("phone_number").toString(), QStringLiteral("98450"));
        QCOMPARE(row.value("balance").toDouble(), 600.0);
        QCOMPARE(row.value("dl_number").toString(), QStringLiteral("DL-9"));
    }

    // The new-party sheet at 1280x720 takes the height its form asks for (no
    // scrolling inside a short box) and its save button can be reached.
    void newPartySheetFitsItsForm()
    {
        test::PartiesFixture fixture;
        QWidget window;
        window.resize(1280, 720);
        auto *navigator = new Navigator(&window);
        auto *screen = new PartiesScreen;
        navigator->pushAndRemoveAll(screen);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), test::kWorkDeadlineMs);

        // No record means a new party, so the form opens empty.
        QCoro::Task<void> task = screen->showPartySheet(std::nullopt);
        auto *sheet = qobject_cast<PartyFormSheet *>(navigator->openOverlays().value(0));
        QVERIFY(sheet);
        // Lets the layout run, since the button's position is measured next.
        QApplication::processEvents();
        // The sheet is as high as the form, up to nine tenths of the window.
        auto *frame = window.findChild<QWidget *>("bottomSheet");
        QVERIFY(frame);
        auto *save = sheet->findChild<QPushButton *>("savePartyButton");
        const int needed
            = save->mapTo(sheet, QPoint(0, save->height())).y(); // the form ends with its save button
        // The limit is 720 × 9 / 10 = 648. A form that needs 500 must get at least 500, and one
        // that needs 800 must get at least 648 and may scroll. The height is retried because the
        // sheet may still be settling.
        QTRY_VERIFY2_WITH_TIMEOUT(frame->height() >= std::min(needed, 720 * 9 / 10),
            qPrintable(QStringLiteral("%1 < %2").arg(frame->height()).arg(needed)), test::kWorkDeadlineMs);
        // Walks up to the nearest scroll area and brings the button into view. Without one the
        // loop simply ends, and the button must already lie inside the window.
        for (QWidget *up = sheet->parentWidget(); up; up = up->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(up)) {
                area->ensureWidgetVisible(save);
                break;
            }
        }
        QApplication::processEvents();
        // Both corners are compared in window coordinates, so a button that is partly cut off
        // fails as well.
        QVERIFY(window.rect().contains(QRect(save->mapTo(&window, QPoint(0, 0)), save->size())));
        sheet->findChild<QPushButton *>("closePartyFormButton")->click();
        sorvik::test::await(std::move(task));
    }

    void emptyCompanySaysNoneAdded()
    {
        test::PartiesFixture fixture;
        PartiesScreen screen;
        QTRY_VERIFY_WITH_TIMEOUT(!screen.isLoading(), test::kWorkDeadlineMs);
        // With no search text the wording differs from the one after a search without hits, and it
        // names the tab's own party type.
        QCOMPARE(emptyText(screen, "suppliersTab"), QStringLiteral("No Supplier added yet."));
    }
};

} // namespace sorvik

// The class lives in a namespace, so its name is qualified here. The .moc include below is needed
// for a Q_OBJECT class defined in a source file.
QTEST_MAIN(sorvik::TestPartiesScreen)
#include "test_parties_screen.moc"
