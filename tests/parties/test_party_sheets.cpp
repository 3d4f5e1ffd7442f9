// The options sheet's balance colours and the party form as it opens.
#include "features/parties/party_form_sheet.h"
#include "features/parties/party_options_sheet.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace sorvik;
using backend::Record;

// Builds the party options sheet and the party form straight from in-memory records and form
// states, then finds their child widgets by object name and checks text, colour, presence and
// checked state. Each function ending in _data fills a table, and Qt Test runs the function of the
// same name once per row, with QFETCH reading the columns. The form is covered in both directions:
// stored values into widgets, and typed or clicked values back out through state().
class TestPartySheets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void optionsSheetColoursBalance_data()
    {
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tone");
        QTest::addColumn<QString>("colour");
        // The sign alone does not decide the tone: -0.004 is negative but shows as 0.00, so it
        // must count as settled and not as "pay".
        QTest::newRow("below a paisa is grey") << -0.004 << "₹0.00"
                                               << "settled"
                                               << "#757575";
        QTest::newRow("a paisa owed is red") << -0.01 << "₹0.01"
                                             << "pay"
                                             << "#c62828";
        QTest::newRow("a paisa due is green") << 0.01 << "₹0.01"
                                              << "receive"
                                              << "#2e7d32";
        // The text carries the magnitude only. The minus sign is dropped, and the direction is
        // told by the tone and the colour.
        QTest::newRow("owed, no word") << -1500.0 << "₹1500.00"
                                       << "pay"
                                       << "#c62828";
    }
    void optionsSheetColoursBalance()
    {
        QFETCH(double, balance);
        QFETCH(QString, text);
        QFETCH(QString, tone);
        QFETCH(QString, colour);
        PartyOptionsSheet sheet(
            Record { { "party_name", "Asha" }, { "party_type", "Supplier" }, { "balance", balance } }, true,
            true);
        auto *label = sheet.findChild<QLabel *>("partyOptionsBalance");
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->property("balanceTone").toString(), tone);
        // The sheet is never shown, and Qt normally applies a style sheet's colours when a widget
        // is first shown. Without this call the palette read below could still hold the default
        // colour.
        label->ensurePolished();
        const QString shown = label->palette().color(QPalette::WindowText).name();
        // QColor::name() gives lowercase hex, hence toLower(). The message prints the colour
        // actually found.
        QVERIFY2(shown == colour.toLower(), qPrintable(shown));
    }

    void optionsFollowPermissions_data()
    {
        QTest::addColumn<bool>("canEdit");
        QTest::addColumn<bool>("canDelete");
        QTest::newRow("owner") << true << true;
        QTest::newRow("view only") << false << false;
        QTest::newRow("edit, no delete") << true << false;
    }
    void optionsFollowPermissions()
    {
        QFETCH(bool, canEdit);
        QFETCH(bool, canDelete);
        PartyOptionsSheet sheet(
            Record { { "party_name", "Asha" }, { "party_type", "Customer" } }, canEdit, canDelete);
        QVERIFY(sheet.findChild<QPushButton *>("viewLedgerOption"));
        // A denied action has no button at all, so the test looks for a null child rather than a
        // disabled or hidden one.
        QCOMPARE(sheet.findChild<QPushButton *>("editPartyOption") != nullptr, canEdit);
        QCOMPARE(sheet.findChild<QPushButton *>("deletePartyOption") != nullptr, canDelete);
    }

    void formReopensStoredParty_data()
    {
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("amount");
        QTest::newRow("owed") << -1500.0 << "toPayButton"
                              << "1500";
        // Whole rupees open without decimals, but paise always take two digits, so 250.5 becomes
        // "250.50". The sign moves to the chosen button, and zero falls on the receive side.
        QTest::newRow("due with paise") << 250.5 << "toReceiveButton"
                                        << "250.50";
        QTest::newRow("zero") << 0.0 << "toReceiveButton"
                              << "0";
    }
    void formReopensStoredParty()
    {
        QFETCH(double, balance);
        QFETCH(QString, chosen);
        QFETCH(QString, amount);
        // The record has a gstin but no GST type and no email: the combo must still show a
        // registered type, and the email field must be empty.
        const Record stored { { "id", "p1" }, { "party_name", "Asha" }, { "party_type", "Supplier" },
            { "balance", balance }, { "gstin", "22AAAAA0000A1Z5" }, { "dl_number", "DL-1" } };
        PartyFormSheet sheet(parties::PartyFormState::forEdit(stored));
        QVERIFY(sheet.findChild<QPushButton *>(chosen)->isChecked());
        QCOMPARE(sheet.findChild<QLineEdit *>("openingBalanceField")->text(), amount);
        QVERIFY(sheet.findChild<QPushButton *>("supplierTypeButton")->isChecked());
        QCOMPARE(sheet.findChild<QComboBox *>("gstTypeCombo")->currentText(),
            QStringLiteral("Registered - Regular"));
        QCOMPARE(sheet.findChild<QLineEdit *>("dlNumberField")->text(), QStringLiteral("DL-1"));
        QCOMPARE(sheet.findChild<QLineEdit *>("emailField")->text(), QString());
        QCOMPARE(sheet.findChild<QPushButton *>("savePartyButton")->text(), QStringLiteral("SAVE CHANGES"));
    }

    void formReadsWhatWasTyped()
    {
        PartyFormSheet sheet(parties::PartyFormState::forNew());
        QCOMPARE(sheet.findChild<QPushButton *>("savePartyButton")->text(), QStringLiteral("SAVE PARTY"));
        sheet.findChild<QLineEdit *>("partyNameField")->setText(" Meena ");
        sheet.findChild<QLineEdit *>("openingBalanceField")->setText("200");
        sheet.findChild<QPushButton *>("toPayButton")->click();
        sheet.findChild<QPushButton *>("supplierTypeButton")->click();
        const parties::PartyFormState state = sheet.state();
        QCOMPARE(state.partyType, QStringLiteral("Supplier"));
        // "200" with To Pay chosen reads as -200. Comparing the whole optional also fails the test
        // if the amount could not be read.
        QCOMPARE(state.balance(), std::optional<sorvik::Money>(sorvik::Money::fromRupees(-200)));
        QCOMPARE(state.row("c1", std::nullopt).value("party_name").toString(), QStringLiteral("Meena"));
    }
};

// The class is declared in a .cpp file, so the moc output included below must come after it; it
// holds the meta-object code that Q_OBJECT needs to link.
QTEST_MAIN(TestPartySheets)
#include "test_party_sheets.moc"
