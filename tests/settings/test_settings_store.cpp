// Loading and saving the settings rows against the embedded backend: the
// column kinds, the profile's column pairs, the column fallback and the bill
// settings copy the save empties.
#include "backend/embedded/embedded_backend.h"
#include "backend/schema.h"
#include "features/settings/settings_columns.h"
#include "features/settings/settings_fields.h"
#include "features/settings/settings_store.h"
#include "settings_test_env.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace sorvik;
using namespace sorvik::settings;
using namespace sorvik::test;
using backend::Record;

// QtTest can only carry a type through addColumn and QFETCH once it is known to the meta-type
// system, and numberFieldText_data has a column of this type. The macro has to stand at global
// scope, outside the namespaces.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// The program's schema with some columns of one table left out, as an older
// database would have it.
QList<backend::SchemaStep> stepsWithout(const QString &table, const QStringList &columns)
{
    // The list is a copy, so the columns are taken out for the calling test alone and other tests
    // still get the full schema.
    QList<backend::SchemaStep> steps = backend::schemaSteps();
    for (backend::SchemaStep &step : steps) {
        for (backend::SchemaChange &change : step.changes) {
            // A counter fill that reads its prefix from a removed column counts
            // with the default prefix, as a schema without the column would.
            if (auto *fill = std::get_if<backend::NumberCounterFill>(&change)) {
                // Both the table and the column must match. A fill that reads another column of
                // the same table keeps its settings source.
                if (fill->settings == table && columns.contains(fill->settingsColumn))
                    fill->settings.clear();
                // A change holds one kind at a time, so a counter fill cannot also be a table
                // definition.
                continue;
            }
            auto *def = std::get_if<backend::TableDef>(&change);
            if (!def || def->name != table)
                continue;
            // Every definition of the table in any step is trimmed. Names that match no column are
            // ignored.
            def->columns.removeIf([&](const backend::ColumnDef &c) { return columns.contains(c.name); });
        }
    }
    return steps;
}

QStringList settingColumnsOf(const QString &table)
{
    // Only the columns described for the settings screen are listed. Columns the save adds by
    // itself, such as updated_at, have to be named separately by the caller.
    QStringList names;
    for (const SettingColumn &column : settingsTable(table).columns)
        names << column.name;
    return names;
}

// An embedded backend on an older schema, installed while it lives.
struct OlderBackend
{
    // Declared before the client because members are built in this order and destroyed in reverse:
    // the path exists when the backend is opened, and the directory is removed only after this
    // object has let go of the client.
    QTemporaryDir dir;
    std::shared_ptr<backend::embedded::EmbeddedBackend> client;
    QString company;

    explicit OlderBackend(const QList<backend::SchemaStep> &steps)
        : client(std::make_shared<backend::embedded::EmbeddedBackend>(dir.path(), steps))
    {
        // createTestCompany is given no backend, so the older one is installed before the company
        // is created.
        backend::setBackend(client);
        company = createTestCompany(QStringLiteral("Old Shop"));
        AppGlobals::currentCompanyId = company;
    }
    ~OlderBackend()
    {
        // Dropping the global reference first leaves no backend in use on a directory that is
        // about to be deleted. A test must therefore finish its reads while the OlderBackend is
        // still in scope.
        backend::setBackend(nullptr);
        AppGlobals::currentCompanyId.reset();
    }
};

std::exception_ptr saveFailure(const SettingsState &state, const std::optional<QString> &company)
{
    // Turns a throwing save into a value: null means the save went through, anything else can be
    // handed to saveFailureText. The time is fixed so that a test can compare the stored stamp
    // exactly; its 123 milliseconds come back as the .123 in updated_at.
    try {
        await(SettingsStore::saveAll(state, company, QDateTime(QDate(2026, 12, 14), QTime(10, 20, 30, 123))));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

} // namespace

// QtTest runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name. Each test builds its own environment as a
// local, so no database rows pass from one test to the next.
class TestSettingsStore : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test function and every data row. The bill settings copy is static and
    // outlives the test's backend, so without this a later test could be served the settings of an
    // earlier one.
    void cleanup() { BillSettingsService::clearCache(); }

    void savedPrefixAndStartNumberNumberTheNextInvoiceAtOnce()
    {
        SettingsTestEnv env;
        env.insert("bill_settings", Record { { "company_id", env.company }, { "bill_prefix", "OLD" } });
        // The copy is filled and would serve for five minutes.
        QCOMPARE(
            await(BillSettingsService::generateBillNumber(AppGlobals::currentCompanyId)), QString("OLD-1"));
        // A precondition of the test: if the copy were empty here, finding it empty after the save
        // would prove nothing.
        QVERIFY(BillSettingsService::cachedSettings.has_value());

        auto state = std::make_shared<SettingsState>(SettingsState::defaults());
        // Loading first means the save writes back what the row held, with only the two values
        // changed below.
        await(SettingsStore::loadAll(state, env.company));
        state->setValue("bill_settings", "bill_prefix", "SHOP");
        // The old prefix has already used number 1. The new prefix has no numbers yet, so its
        // first invoice takes the start number and becomes SHOP-100, not SHOP-2.
        state->setValue("bill_settings", "bill_start_no", 100);
        QVERIFY(!saveFailure(*state, env.company));

        // Has to be checked before the next number is generated, because generating one fills the
        // copy again, as the first call above showed.
        QVERIFY(!BillSettingsService::cachedSettings.has_value());
        QCOMPARE(await(BillSettingsService::generateBillNumber(AppGlobals::currentCompanyId)),
            QString("SHOP-100"));
    }

    void saveCreatesEveryRowWithItsKinds()
    {
        SettingsTestEnv env;
        QVERIFY(!saveFailure(SettingsState::defaults(), env.company));
        // Walks the same table descriptions the save uses, so a settings table or column added
        // later is covered without changing this test.
        for (const SettingsTable &table : settingsTables()) {
            const backend::Records rows = env.rows(table.name, "company_id", env.company);
            // A failed QCOMPARE leaves the test function, which keeps first() below from being
            // called on an empty list.
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows.first().value("updated_at").toString(), QString("2026-12-14T10:20:30.123"));
            for (const SettingColumn &column : table.columns)
                QCOMPARE(rows.first().value(column.name).toVariant(), column.defaultValue.toVariant());
        }
        // The same save also writes the profile to the companies row: the default country is India
        // and the default company name is empty.
        const Record company = env.rows("companies").first();
        QCOMPARE(company.value("country").toString(), QString("India"));
        QCOMPARE(company.value("company_name").toString(), QString());
    }

    void noCompanyWritesNothing()
    {
        SettingsTestEnv env;
        // The settings themselves are valid, so the missing company is the only reason to fail.
        const std::exception_ptr failure = saveFailure(SettingsState::defaults(), std::nullopt);
        QVERIFY(failure);
        QCOMPARE(saveFailureText(failure), QString("Error: Exception: No company selected"));
        QVERIFY(env.rows("bill_settings").isEmpty());
    }

    void missingNewerColumnsSaveThroughTheFallback()
    {
        // One of the two columns is the stamp the save adds, the other a setting, so the fallback
        // has to cope with both kinds in the same row.
        OlderBackend older(stepsWithout("bill_settings", { "updated_at", "eway_bill_threshold" }));
        SettingsState state = SettingsState::defaults();
        state.setValue("bill_settings", "bill_prefix", "SHOP");
        QVERIFY(!saveFailure(state, older.company));
        const backend::Records rows
            = awaitOrFail(backend::backend().from("bill_settings").select("*").execute(),
                QStringLiteral("read bill_settings"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value("bill_prefix").toString(), QString("SHOP"));
        // Confirms that the column really is absent from this database, and so that the row was
        // not saved in its full form.
        QVERIFY(!rows.first().contains("updated_at"));
        // The rows after it were written too.
        QCOMPARE(awaitOrFail(backend::backend().from("dashboard_settings").select("*").execute(),
                     QStringLiteral("read dashboard_settings"))
                     .size(),
            1);
    }

    void exhaustedFallbackIsAFailure()
    {
        // With every setting and the stamp gone, leaving out columns one after another ends with
        // nothing worth saving. That must be reported as a failure and not pass as a saved row.
        QStringList gone = settingColumnsOf("bill_settings");
        gone << "updated_at";
        OlderBackend older(stepsWithout("bill_settings", gone));
        // The copy is filled by hand with its time and company, so that it stands as a current
        // copy for the company being saved.
        BillSettingsService::cachedSettings = QJsonObject { { "bill_prefix", "KEPT" } };
        BillSettingsService::cachedAt = QDateTime::currentDateTime();
        BillSettingsService::cachedCompanyId = older.company;

        const std::exception_ptr failure = saveFailure(SettingsState::defaults(), older.company);
        QVERIFY(failure);
        const QString text = saveFailureText(failure);
        // Only the start is compared, which names the table that failed; the rest of the text may
        // change freely.
        QVERIFY2(text.startsWith("Error: Exception: bill_settings was not saved"), qPrintable(text));
        // Nothing after it was written and the copy was kept.
        QVERIFY(awaitOrFail(
            backend::backend().from("bill_settings").select("*").execute(), QStringLiteral("read"))
                    .isEmpty());
        // purchase_settings keeps all its columns in this schema, so it is empty only because the
        // save stopped at the first table that failed.
        QVERIFY(awaitOrFail(
            backend::backend().from("purchase_settings").select("*").execute(), QStringLiteral("read"))
                    .isEmpty());
        // The save empties the copy only when it succeeds. Here the stored settings did not
        // change, so the copy has not become outdated.
        QVERIFY(BillSettingsService::cachedSettings.has_value());
    }

    void refusalNamingNoColumnShowsTheDatabaseError()
    {
        // The message and the hint are shown on a line each, while the code 42501 does not appear
        // in the text.
        const backend::BackendError refusal(
            "permission denied for table companies", "42501", {}, "Ask the owner");
        QCOMPARE(saveFailureText(std::make_exception_ptr(refusal)),
            QString("Database error: permission denied for table companies\nAsk the owner"));
    }

    void profileReadsItsColumnPairs()
    {
        SettingsTestEnv env;
        // Covers the three cases of a column pair: a null first column falls through to the second
        // (name, about), an empty text in the first column is taken as it is (gstin), and a pair
        // with neither column given keeps its default.
        const QString other = env.insert("companies",
            Record { { "company_name", QJsonValue::Null }, { "name", "Old Name" },
                { "description", QJsonValue::Null }, { "about", "Since 1990" }, { "gstin", "" },
                { "gst_number", "27ABCDE1234F1Z5" }, { "pincode", "411001" } });
        auto state = std::make_shared<SettingsState>(SettingsState::defaults());
        await(SettingsStore::loadAll(state, other));
        QCOMPARE(state->profile.companyName, QString("Old Name"));
        QCOMPARE(state->profile.description, QString("Since 1990"));
        QCOMPARE(state->profile.gstin, QString()); // an empty first column is a value
        QCOMPARE(state->profile.country, QString("India"));

        state->profile.businessCategory = "Retail Pharmacy";
        // The settings screen saves the company that is open.
        AppGlobals::currentCompanyId = other;
        // The save writes the value of a pair to both of its columns, so readers of either name
        // see the same text.
        QVERIFY(!saveFailure(*state, other));
        const Record row
            = awaitOrFail(backend::backend().from("companies").select("*").eq("id", other).single(),
                QStringLiteral("read company"));
        // This column was null before the save; it now holds the name that was read from the
        // second column.
        QCOMPARE(row.value("company_name").toString(), QString("Old Name"));
        QCOMPARE(row.value("name").toString(), QString("Old Name"));
        QCOMPARE(row.value("business_category").toString(), QString("Retail Pharmacy"));
        QCOMPARE(row.value("category").toString(), QString("Retail Pharmacy"));
        // The empty gstin won when the row was loaded, so the save puts the empty text over the
        // number this column held.
        QCOMPARE(row.value("gst_number").toString(), QString());
        QCOMPARE(row.value("country").toString(), QString("India"));
    }

    // A save started while a logo uploads must not put the older address back.
    void saveDuringAnUploadKeepsTheNewLogo()
    {
        SettingsTestEnv env;
        const Record upload { { "logo", "file:///new.png?t=2" } };
        // Stands for the upload finishing: the row gets the new address while the state below
        // still holds the old one.
        awaitOrFail(backend::backend().from("companies").update(upload).eq("id", env.company).execute(),
            QStringLiteral("upload"));
        SettingsState state = SettingsState::defaults();
        state.profile.logo = "file:///old.png?t=1";
        // The last argument false keeps the logo out of the written row, so the address stored by
        // the upload survives.
        await(SettingsStore::saveAll(state, env.company, QDateTime::currentDateTime(), false));
        QCOMPARE(env.rows("companies").first().value("logo").toString(), QString("file:///new.png?t=2"));
        // Without that argument the logo is part of the save, and the same state now replaces the
        // stored address.
        await(SettingsStore::saveAll(state, env.company, QDateTime::currentDateTime()));
        QCOMPARE(env.rows("companies").first().value("logo").toString(), QString("file:///old.png?t=1"));
    }

    void drugLicenceFollowsTheCategory_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("shown");
        QTest::newRow("retail pharmacy") << "Retail Pharmacy" << true;
        QTest::newRow("capitals") << "PHARMACY" << true;
        // The full word pharmacy has to occur, in any case and anywhere in the text; a shorter
        // form of it is not enough.
        QTest::newRow("pharma") << "Pharma" << false;
        QTest::newRow("empty") << "" << false;
    }
    void drugLicenceFollowsTheCategory()
    {
        QFETCH(QString, category);
        QFETCH(bool, shown);
        QCOMPARE(showsDrugLicence(category), shown);
    }

    // A value of the wrong kind stops its table's loader there: the columns
    // before it keep what was read, the rest their defaults.
    void wrongKindStopsTheLoader_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<Record>("row");
        QTest::addColumn<Record>("expected");
        // The threshold must be a whole number, so 7.5 stops the loader. The two columns before it
        // keep false and Today, the threshold stays at 5, and near_expiry_days stays at 90
        // although the row holds a valid 30. The result depends on the order of the table's
        // columns.
        QTest::newRow("threshold 7.5")
            << "dashboard_settings"
            << Record { { "show_sales_chart", false }, { "default_period", "Today" },
                   { "low_stock_threshold", 7.5 }, { "near_expiry_days", 30 } }
            << Record { { "show_sales_chart", false }, { "default_period", "Today" },
                   { "low_stock_threshold", 5 }, { "near_expiry_days", 90 } };
        // Text is not accepted for a flag, so include_hsn_sac keeps true, and bill_prefix, which
        // comes later, keeps INV instead of X.
        QTest::newRow("flag holding text") << "bill_settings"
                                           << Record { { "auto_generate_bill_no", false },
                                                  { "include_hsn_sac", "yes" }, { "bill_prefix", "X" } }
                                           << Record { { "auto_generate_bill_no", false },
                                                  { "include_hsn_sac", true }, { "bill_prefix", "INV" } };
        QTest::newRow("text takes a number's text")
            << "bill_settings" << Record { { "bill_prefix", 42 } } << Record { { "bill_prefix", "42" } };
        QTest::newRow("whole number taken as a number")
            << "sales_settings" << Record { { "credit_limit", 75000 } }
            << Record { { "credit_limit", 75000.0 } };
        QTest::newRow("paper size outside its choices is kept")
            << "print_settings" << Record { { "paper_size", "B5" } } << Record { { "paper_size", "B5" } };
    }
    void wrongKindStopsTheLoader()
    {
        QFETCH(QString, table);
        QFETCH(Record, row);
        QFETCH(Record, expected);
        // Starting from the defaults is what gives the columns the loader never reaches their
        // value.
        QJsonObject values = defaultSettings(settingsTable(table));
        // The values are filled in place, so what was read before the exception is still there
        // afterwards. Some rows throw and others do not; the test judges both by the values alone.
        try {
            readSettingsRow(settingsTable(table), row, values);
        } catch (const SettingsReadError &) {
        }
        // Only the columns named in the expected record are compared, so a data row lists just
        // those it is about.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(values.value(it.key()).toVariant(), it.value().toVariant());
    }

    void numberFieldText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<std::optional<double>>("expected");
        QTest::newRow("spaces") << " 12 " << false << std::optional<double>(12);
        // A whole field cuts the fraction off and does not round: 2.9 gives 2, and -1.5 below
        // gives -1.
        QTest::newRow("fraction in whole field") << "2.9" << true << std::optional<double>(2);
        QTest::newRow("negative truncates toward zero") << "-1.5" << true << std::optional<double>(-1);
        // An empty optional means that the text gives no usable number, and the field then stays
        // at its last value.
        QTest::newRow("letters keep the last value") << "abc" << false << std::optional<double>();
        QTest::newRow("empty keeps the last value") << "" << false << std::optional<double>();
        // Qt's own conversion reads inf as a number, so infinity needs a refusal of its own.
        QTest::newRow("infinity refused") << "inf" << false << std::optional<double>();
        QTest::newRow("beyond a whole field's range") << "1e12" << true << std::optional<double>();
        QTest::newRow("fraction kept") << "12.5" << false << std::optional<double>(12.5);
        // Commas are dropped wherever they stand, so the Indian grouping 1,50,000 reads as 150000.
        QTest::newRow("grouping commas") << "1,50,000" << true << std::optional<double>(150000);
    }
    void numberFieldText()
    {
        QFETCH(QString, text);
        QFETCH(bool, whole);
        QFETCH(std::optional<double>, expected);
        QCOMPARE(fields::readNumberField(text, whole), expected);
    }

    void numberFieldsShowADecimal()
    {
        // A whole value gets .0 added, while a value with a fraction is shown as it is.
        QCOMPARE(fields::numberFieldText(1), QString("1.0"));
        QCOMPARE(fields::numberFieldText(50000), QString("50000.0"));
        QCOMPARE(fields::numberFieldText(12.5), QString("12.5"));
    }
};

// No window is needed, so the tests run on a core application without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "test_settings_store.moc"
