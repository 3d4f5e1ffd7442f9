// What a printed document reads of the company, its print settings and the
// party, against the embedded backend: each printed column from the column
// of its own name, the company's name from company_name before name, and
// the defaults where nothing is stored.
#include "backend/schema/company_columns.h"
#include "backend/schema/party_columns.h"
#include "backend/schema/settings_columns.h"
#include "core/printing/document_sources.h"
#include "support/await.h"
#include "support/company_fixture.h"

#include <QtTest>

using namespace sorvik;
using namespace sorvik::printing;
using backend::Record;
using Companies = backend::columns::Companies;
using Parties = backend::columns::Parties;

// Each test makes its own CompanyFixture as a local, writes the rows it needs and runs the readers
// through test::await(), so no test depends on rows left by another.
class TestDocumentSources : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each column holds its own name: a field read from another column shows it.
    void everyCompanyColumnReadsItsOwn()
    {
        test::CompanyFixture f;
        // The order matters: `read` below lists the record's fields in this same order and the two
        // are compared by index. A column added here needs its field at the same place there.
        const QStringList columns { Companies::companyName, Companies::billingAddress, Companies::address,
            Companies::city, Companies::state, Companies::pincode, Companies::phone, Companies::email,
            Companies::gstin, Companies::drugLicenseNo, Companies::dlNo, Companies::logo, Companies::upi,
            Companies::bankName, Companies::accountNumber, Companies::ifsc, Companies::branch };
        Record row;
        for (const QString &column : columns)
            row.insert(column, column);
        f.update(Companies::table, f.companyId(), row);
        const records::CompanyDetails c = test::await(readCompanyDetails(f.companyId()));
        // The fields are optionals compared with filled ones, so a field that was not read at all
        // fails as well. Both columns of a pair, such as billingAddress and address, have a field
        // of their own here.
        const QList<std::optional<QString>> read { c.name, c.billingAddress, c.address, c.city, c.state,
            c.pincode, c.phone, c.email, c.gstin, c.drugLicenseNo, c.dlNo, c.logo, c.upi, c.bankName,
            c.accountNumber, c.ifsc, c.branch };
        for (qsizetype i = 0; i < columns.size(); ++i)
            QCOMPARE(read.at(i), std::optional(columns.at(i)));
    }

    // Three pairs of columns the profile writes alike (the name, the address,
    // the licence): the first read when it has text, else the older one.
    void pairedColumnsFallBack_data()
    {
        // The values are QJsonValue, not QString, so that a row can store a real null as well as
        // blank text.
        QTest::addColumn<QJsonValue>("first");
        QTest::addColumn<QJsonValue>("older");
        QTest::addColumn<QString>("read"); // the licence is read trimmed
        // The spaces around the name and the address are kept, and the older column is not used
        // although it has text.
        QTest::newRow("first with text") << QJsonValue(" Asha ") << QJsonValue("Old") << " Asha ";
        // Text of spaces alone counts as no text, so the older value is read, with its trailing
        // space.
        QTest::newRow("first blank") << QJsonValue("  ") << QJsonValue("Old ") << "Old ";
        QTest::newRow("first null") << QJsonValue(QJsonValue::Null) << QJsonValue("Old") << "Old";
        QTest::newRow("older null") << QJsonValue("Asha") << QJsonValue(QJsonValue::Null) << "Asha";
        QTest::newRow("neither") << QJsonValue(QJsonValue::Null) << QJsonValue(QJsonValue::Null) << "";
    }
    void pairedColumnsFallBack()
    {
        QFETCH(QJsonValue, first);
        QFETCH(QJsonValue, older);
        QFETCH(QString, read);
        test::CompanyFixture f;
        // One update puts the same two values into all three pairs, so each data row checks the
        // three fallbacks together.
        f.update(Companies::table, f.companyId(),
            { { Companies::companyName, first }, { Companies::name, older },
                { Companies::billingAddress, first }, { Companies::address, older },
                { Companies::drugLicenseNo, first }, { Companies::dlNo, older } });
        const records::CompanyDetails c = test::await(readCompanyDetails(f.companyId()));
        // The name's fallback is settled by the time the company is read, while addressText() and
        // drugLicenceNo() give the choice between fields the record holds apart. value_or() turns
        // an unset name into the empty text the "neither" row expects.
        QCOMPARE(c.name.value_or(QString()), read);
        QCOMPARE(c.addressText(), read);
        // The table holds the untrimmed text, so the licence's expected value is trimmed here:
        // "Old " becomes "Old".
        QCOMPARE(c.drugLicenceNo(), read.trimmed());
    }

    // A company, settings row or party that is not there reads as nothing
    // set: the documents then print their defaults.
    void missingRowsReadAsUnset()
    {
        test::CompanyFixture f;
        // An id that matches no row gives an empty record, not an exception, so a caller needs no
        // separate check that the company exists.
        const records::CompanyDetails company = test::await(readCompanyDetails(QStringLiteral("gone")));
        QVERIFY(!company.name && !company.address && !company.upi && !company.logo);
        // Here the company does exist; what it lacks is a row of print settings.
        const records::PrintSettings settings = test::await(readPrintSettings(f.companyId()));
        QCOMPARE(settings.invoiceTheme, QStringLiteral("Theme 1"));
        QCOMPARE(settings.brandColor, QStringLiteral("#5A5399"));
        QCOMPARE(settings.paperSize, QStringLiteral("A4"));
        // The QR code is the one switch that is off by default, so a plain "missing means true" or
        // "missing means false" would fail here.
        QVERIFY(settings.printHeader && settings.printFooter && settings.printLogo && !settings.printQrCode);
        // PartyContact holds plain strings, so an absent party shows as empty text and not as
        // unset optionals.
        const records::PartyContact party = test::await(readPartyContact(QStringLiteral("gone")));
        QVERIFY(party.address.isEmpty() && party.phone.isEmpty() && party.gstin.isEmpty()
            && party.dlNo.isEmpty());
        // A missing party owes nothing: the balance reads as zero.
        QCOMPARE(test::await(readPartyBalance(QStringLiteral("gone"))), Money());
    }

    void storedSettingsAndPartyAreRead()
    {
        using Settings = backend::columns::PrintSettings;
        test::CompanyFixture f;
        // Every value differs from the default checked in missingRowsReadAsUnset(), and all four
        // switches are turned round, so a field that kept its default fails.
        f.insert(Settings::table,
            { { Settings::companyId, f.companyId() }, { Settings::invoiceTheme, "Theme 2" },
                { Settings::brandColor, "#112233" }, { Settings::paperSize, "Letter" },
                { Settings::printHeader, false }, { Settings::printFooter, false },
                { Settings::printLogo, false }, { Settings::printQrCode, true } });
        const records::PrintSettings settings = test::await(readPrintSettings(f.companyId()));
        QCOMPARE(settings.invoiceTheme, QStringLiteral("Theme 2"));
        QCOMPARE(settings.brandColor, QStringLiteral("#112233"));
        QCOMPARE(settings.paperSize, QStringLiteral("Letter"));
        QVERIFY(
            !settings.printHeader && !settings.printFooter && !settings.printLogo && settings.printQrCode);

        // insert() returns the new row's id, which the readers take. The address, the phone and
        // the gstin carry outer spaces to show that a party's texts are trimmed on reading, unlike
        // the company's name and address.
        const QString party = f.insert(Parties::table,
            { { Parties::companyId, f.companyId() }, { Parties::partyName, "City Stores" },
                { Parties::partyType, "Customer" }, { Parties::address, " 4 Lake View " },
                { Parties::phoneNumber, "98 " }, { Parties::gstin, " 27PQRS" },
                { Parties::dlNumber, "DL-77" }, { Parties::balance, -250.5 } });
        const records::PartyContact contact = test::await(readPartyContact(party));
        QCOMPARE(contact.address, QStringLiteral("4 Lake View"));
        QCOMPARE(contact.phone, QStringLiteral("98"));
        QCOMPARE(contact.gstin, QStringLiteral("27PQRS"));
        QCOMPARE(contact.dlNo, QStringLiteral("DL-77"));
        // The stored -250.5 reads as exactly -25050 paise, with the sign kept.
        QCOMPARE(test::await(readPartyBalance(party)), Money::fromPaise(-25050));
    }
};

QTEST_GUILESS_MAIN(TestDocumentSources)
#include "test_document_sources.moc"
