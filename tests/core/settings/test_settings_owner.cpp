// The owner of company and settings writes against the embedded backend:
// a save stores the profile and every row or, when any step fails, nothing.
#include "backend/schema/company_columns.h"
#include "core/bill_settings_service.h"
#include "core/column_fallback.h"
#include "core/settings/settings_failure.h"
#include "core/settings/settings_writes.h"
#include "support/await.h"
#include "support/company_fixture.h"

#include <QtTest>

using namespace sorvik;
using namespace sorvik::settings;
using backend::Record;
using Companies = backend::columns::Companies;

namespace {

// How a save ended: "" when it stored, else the failure's kind and text.
QString saveOutcome(const QString &company, const Record &profile, const QList<SettingsRowWrite> &rows)
{
    // The three kinds of failure become text with a leading word, so that the data table can state
    // an outcome as one string. An exception of another type is not caught here.
    try {
        // The session names the same company as the save and carries no account.
        test::await(saveCompanySettings(Session { company, {}, {} }, company, profile, rows));
        return {};
    } catch (const backend::BackendError &e) {
        return QStringLiteral("refused ") + e.code();
    } catch (const SettingsFailure &e) {
        return QStringLiteral("failure ") + e.message();
    } catch (const ColumnFallbackExhausted &) {
        return QStringLiteral("exhausted");
    }
}

} // namespace

class TestSettingsOwner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // cachedSettings is static and outlives each test's fixture. Without this, the value set for
    // one data row would still be there for the next.
    void cleanup() { BillSettingsService::clearCache(); }

    // Each bad step comes after a good profile and a good first row: the
    // save fails as it says and leaves the company's rows as they were.
    void failingStepLeavesEverythingAsItWas_data()
    {
        QTest::addColumn<QString>("company"); // "" for the fixture's
        QTest::addColumn<Record>("badRow");
        QTest::addColumn<QString>("outcome");
        Record unknown;
        // One unknown column more than kSettingsFallbackLimit, which makes the save give up with
        // ColumnFallbackExhausted.
        for (int i = 0; i < kSettingsFallbackLimit + 1; ++i)
            unknown.insert(QStringLiteral("no_such_column_%1").arg(i), 1);
        QTest::newRow("stored") << "" << Record { { "bill_prefix", "SHOP" } } << "";
        // The extra row is empty, so the failure comes from the company id and not from a bad
        // column.
        QTest::newRow("unknown company") << "gone" << Record {} << "failure The company was not found";
        QTest::newRow("columns beyond the fallback") << "" << unknown << "exhausted";
        // "many" cannot be read as a number. 22P02 is PostgreSQL's code for text that is invalid
        // for its type.
        QTest::newRow("text where a number goes")
            << "" << Record { { "bill_start_no", "many" } } << "refused 22P02";
    }
    void failingStepLeavesEverythingAsItWas()
    {
        QFETCH(QString, company);
        QFETCH(Record, badRow);
        QFETCH(QString, outcome);
        test::CompanyFixture f;
        const QString id = company.isEmpty() ? f.companyId() : company;
        // The cache is filled beforehand so that both outcomes show. A stored save must drop it,
        // since it no longer matches the rows, and a failed one must keep it, since the rows did
        // not change.
        BillSettingsService::cachedSettings = QJsonObject { { "bill_prefix", "KEPT" } };

        Record second = badRow;
        second.insert("company_id", id);
        // The good purchase_settings row stands before the row under test, so a failure in the
        // second shows whether the first was undone.
        const QList<SettingsRowWrite> rows { { "purchase_settings",
                                                 { { "company_id", id }, { "purchase_prefix", "PB" } } },
            { "bill_settings", second } };
        const QString got
            = saveOutcome(id, { { Companies::companyName, "Renamed" }, { Companies::city, "Pune" } }, rows);
        // For a refusal only the kind is compared; the code behind it may differ from the one in
        // the table.
        if (!outcome.startsWith("refused"))
            QCOMPARE(got, outcome);
        else
            QVERIFY2(got.startsWith("refused"), qPrintable(got));

        // The row is read by the fixture's own id, also when the save was for "gone", so a write
        // that landed on the wrong company would show.
        const Record stored = f.row(Companies::table, f.companyId());
        const bool saved = outcome.isEmpty();
        // The fixture's company has no city, and a null or missing value reads as an empty string,
        // so "Pune" can only come from this save.
        QCOMPARE(stored.value(Companies::city).toString(), saved ? QStringLiteral("Pune") : QString());
        QCOMPARE(f.rows("purchase_settings").size(), saved ? 1 : 0);
        QCOMPARE(BillSettingsService::cachedSettings.has_value(), !saved);
    }

    void logoAddressWritesThatColumnAlone()
    {
        test::CompanyFixture f;
        // The address has to be stored whole, with the "?t=1" at its end.
        test::awaitOrFail(
            saveLogoAddress(Session { f.companyId(), {}, {} }, f.companyId(), "file:///logo.png?t=1"),
            "logo");
        const Record stored = f.row(Companies::table, f.companyId());
        QCOMPARE(stored.value(Companies::logo).toString(), QStringLiteral("file:///logo.png?t=1"));
        bool refused = false;
        try {
            // A company that does not exist ends in SettingsFailure, so an update that reaches no
            // row is not taken for a success.
            test::await(saveLogoAddress(Session { "gone", {}, {} }, "gone", "x"));
        } catch (const SettingsFailure &) {
            refused = true;
        }
        QVERIFY(refused);
    }

    void companiesAreCreatedRenamedAndDeleted()
    {
        test::CompanyFixture f;
        // The fixture already has a company, so the check is against the count from before and not
        // against zero.
        const int before = f.rows(Companies::table).size();
        // A name of spaces alone is turned down through the return value, without an exception,
        // and no row is written.
        QVERIFY(!test::awaitOrFail(createCompany(std::nullopt, "   ", "Retail"), "blank"));
        QCOMPARE(f.rows(Companies::table).size(), before);

        // The name is stored without its outer spaces and the given account id goes into the user
        // id column, which the two checks below rely on.
        QVERIFY(test::awaitOrFail(
            createCompany(QStringLiteral("owner-1"), "  Hari Stores ", "Retail"), "create"));
        const auto created = f.rows(Companies::table, Companies::companyName, "Hari Stores");
        QCOMPARE(created.size(), 1);
        const QString id = created.first().value(Companies::id).toString();
        QCOMPARE(created.first().value(Companies::userId).toString(), QStringLiteral("owner-1"));

        // The session's account id is the one the company was created with. Its company is left
        // unset, and the rename and the delete name theirs by argument.
        Session owner;
        owner.account = SessionAccount { QStringLiteral("owner-1"), QStringLiteral("hari@shop.example") };
        test::awaitOrFail(renameCompany(owner, id, "Hari & Sons"), "rename");
        QCOMPARE(f.row(Companies::table, id).value(Companies::companyName).toString(),
            QStringLiteral("Hari & Sons"));
        test::awaitOrFail(deleteCompany(owner, id), "delete");
        QVERIFY(f.row(Companies::table, id).isEmpty());
        // value_or() supplies an error with no text when the rename does not fail, so that case
        // ends in a failed comparison and not in reading an empty optional.
        QCOMPARE(
            test::failureOf(renameCompany(owner, id, "Again")).value_or(backend::BackendError({})).message(),
            QStringLiteral("The workspace no longer exists."));
    }
};

QTEST_GUILESS_MAIN(TestSettingsOwner)
#include "test_settings_owner.moc"
