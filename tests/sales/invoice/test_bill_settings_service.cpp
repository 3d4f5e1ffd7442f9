// Bill settings copy and invoice numbering against the embedded backend.
#include "core/bill_settings_service.h"
#include "sales_fixture.h"
#include "shared/desktop/session/app_globals.h"

#include <QtTest>

using namespace sorvik;
using namespace sorvik::test;
using backend::Record;

// Runs the bill settings service against a real embedded backend, covering the invoice number it
// proposes and the copy of the settings it holds between reads. Tests put rows straight into the
// tables, then go through load() and generate(), which ask for the current company. The read
// counts kept by f->spy tell whether an answer came from the copy or from the backend. Time is the
// test's own, so the copy can be aged without waiting.
class TestBillSettingsService : public QObject
{
    Q_OBJECT

    std::unique_ptr<SalesFixture> f;
    // The time the service sees, through the clock set in init(). Moving it takes effect at the
    // service's next look at the clock.
    QDateTime now;

    // Takes the value without checking for a failure, so it suits only calls that must answer.
    // That includes the one whose bill read fails.
    QString generate()
    {
        return *outcomeOf(BillSettingsService::generateBillNumber(AppGlobals::currentCompanyId)).value;
    }
    QJsonObject load()
    {
        return *outcomeOf(BillSettingsService::loadSettings(AppGlobals::currentCompanyId)).value;
    }

    // The creation time is passed in, so a test can make the newest bill differ from the one with
    // the highest number. It also goes into the customer's name, which keeps the customers of
    // several bills apart.
    void addBill(const QString &number, const QString &createdAt)
    {
        const QString customer = f->addCustomer(QStringLiteral("C ") + createdAt, 0);
        f->insert("sale_bills",
            Record { { "company_id", f->company }, { "party_id", customer }, { "bill_number", number },
                { "created_at", createdAt } });
    }

    // Inserts a row holding just the given columns and the company. A test that never calls this
    // has a shop without saved settings.
    void setSettings(const Record &values)
    {
        Record row = values;
        row.insert("company_id", f->company);
        f->insert("bill_settings", row);
    }

private slots:
    void init()
    {
        f = std::make_unique<SalesFixture>();
        now = QDateTime(QDate(2026, 12, 14), QTime(10, 0));
        // The lambda reads the member at each call instead of copying it, which is what lets a
        // test move the time later.
        BillSettingsService::setClock([this] { return now; });
    }
    void cleanup() { f.reset(); }

    void numbering_data();
    void numbering();
    void highestNumberWithThePrefix();
    void automaticNumberingOff();
    void failedReadFallsBackOnTime();
    void copyKeptFiveMinutes();
    void everyReadOfTheCopyGivesTheShopsValues();
    void copyPerCompany();
    void defaultsNeverCopied();
};

void TestBillSettingsService::numbering_data()
{
    // An empty prefix means no settings row is written, so the start number of that row plays no
    // part. An empty newest means no bill exists.
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("newest");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << "" << 0 << ""
                          << "INV-1";
    QTest::newRow("INV-41") << "" << 0 << "INV-41"
                            << "INV-42";
    // The digits are read as a number and the zeros are not kept: 0099 is 99, and one more gives
    // 100.
    QTest::newRow("INV-0099") << "" << 0 << "INV-0099"
                              << "INV-100";
    // A number outside the prefix's series is passed over, so the series still begins at 1.
    QTest::newRow("CASH") << "" << 0 << "CASH"
                          << "INV-1";
    // The start number is a floor: 42 would lead to 43, but 500 is higher and wins.
    QTest::newRow("start 500") << "INV" << 500 << "INV-42"
                               << "INV-500";
    // Digits inside the prefix must not be taken for the bill's number. Only the 7 after the dash
    // counts, giving 8.
    QTest::newRow("prefix with digits") << "GST24" << 1 << "GST24-7"
                                        << "GST24-8";
    QTest::newRow("prefix with digits, none yet") << "GST24" << 1 << ""
                                                  << "GST24-1";
}

void TestBillSettingsService::numbering()
{
    QFETCH(QString, prefix);
    QFETCH(int, start);
    QFETCH(QString, newest);
    QFETCH(QString, expected);
    if (!prefix.isEmpty())
        setSettings(Record { { "bill_prefix", prefix }, { "bill_start_no", start } });
    if (!newest.isEmpty())
        addBill(newest, "2026-12-01T10:00:00.000Z");
    QCOMPARE(generate(), expected);
}

void TestBillSettingsService::highestNumberWithThePrefix()
{
    // The creation times run against the numbers here: INV-7 is the newer bill, INV-20 the higher
    // one.
    addBill("INV-20", "2026-12-01T10:00:00.000Z");
    addBill("INV-7", "2026-12-02T10:00:00.000Z"); // numbered by hand after INV-20
    // One more than the highest number, not the newest: INV-8 would be free
    // now but meet the next hand-typed number, INV-21 never does.
    QCOMPARE(generate(), QString("INV-21"));

    // Another company's invoices do not count.
    const QString other = f->addCompany("Other");
    const QString customer = f->addCustomer("X", 0);
    // Inserted directly because addBill() always writes the fixture's own company.
    f->insert("sale_bills",
        Record { { "company_id", other }, { "party_id", customer }, { "bill_number", "INV-900" },
            { "created_at", "2026-12-03T10:00:00.000Z" } });
    QCOMPARE(generate(), QString("INV-21"));
}

void TestBillSettingsService::automaticNumberingOff()
{
    setSettings(Record { { "auto_generate_bill_no", false } });
    addBill("INV-41", "2026-12-01T10:00:00.000Z");
    // Forgets the reads made during the setup, so the count below covers generate() alone.
    f->spy->clear();
    // With automatic numbering off the proposal is empty, and the bills are not even looked at
    // although INV-41 exists.
    QCOMPARE(generate(), QString());
    QCOMPARE(f->spy->reads("sale_bills"), 0);
}

void TestBillSettingsService::failedReadFallsBackOnTime()
{
    // Only reads of the bills fail. The settings read still goes through, finds no row and leaves
    // the default prefix INV.
    f->spy->state().before = [](const backend::QuerySpec &spec) {
        if (spec.table == "sale_bills")
            throw backend::BackendError("connection lost");
    };
    const QString number = generate();
    // The six digits depend on the time, so the shape is checked and not the value.
    QVERIFY2(QRegularExpression("^INV-\\d{6}$").match(number).hasMatch(), qPrintable(number));
}

// The copy is read at 10:00:00 and holds at 10:04:59. The clock then goes back to 09:04:59 and
// forward to 10:05:00, where the age reaches 300 seconds and a second read follows. The limit
// itself therefore counts as too old.
void TestBillSettingsService::copyKeptFiveMinutes()
{
    setSettings(Record { { "bill_prefix", "A" } });
    QCOMPARE(load().value("bill_prefix").toString(), QString("A"));
    QCOMPARE(f->spy->reads("bill_settings"), 1);

    now = now.addSecs(4 * 60 + 59);
    QCOMPARE(load().value("bill_prefix").toString(), QString("A"));
    QCOMPARE(f->spy->reads("bill_settings"), 1);

    now = now.addSecs(-3600); // a clock set back keeps the copy
    load();
    QCOMPARE(f->spy->reads("bill_settings"), 1);

    now = now.addSecs(3600 + 1); // five whole minutes after the read
    load();
    QCOMPARE(f->spy->reads("bill_settings"), 2);

    // Emptied by a settings save: read again at once.
    BillSettingsService::clearCache();
    load();
    QCOMPARE(f->spy->reads("bill_settings"), 3);
    load();
    QCOMPARE(f->spy->reads("bill_settings"), 3);
}

// The copy is handed out, never moved out: a read from it once emptied it,
// so from the second read on the proposals left the shop's series.
void TestBillSettingsService::everyReadOfTheCopyGivesTheShopsValues()
{
    const Record shop { { "bill_prefix", "SV" }, { "bill_start_no", 200 }, { "auto_generate_bill_no", true },
        { "include_hsn_sac", false }, { "enable_discount", false }, { "enable_tax", false } };
    setSettings(shop);
    for (int read = 1; read <= 3; ++read) {
        const QJsonObject settings = load();
        // Each saved value is compared on each pass, so a copy that loses its contents after the
        // first read fails with the pass and key named.
        for (auto it = shop.begin(); it != shop.end(); ++it)
            QVERIFY2(settings.value(it.key()) == it.value(),
                qPrintable(QString("read %1: %2").arg(read).arg(it.key())));
    }
    // No bill is saved between the proposals, so the number stays at the start number 200. The
    // single read counted below shows that load() and the numbering share one copy.
    for (int proposal = 1; proposal <= 3; ++proposal)
        QCOMPARE(generate(), QString("SV-200"));
    QCOMPARE(f->spy->reads("bill_settings"), 1);
}

void TestBillSettingsService::copyPerCompany()
{
    setSettings(Record { { "bill_prefix", "A" } });
    QCOMPARE(load().value("bill_prefix").toString(), QString("A"));

    const QString second = f->addCompany("Second");
    f->insert("bill_settings", Record { { "company_id", second }, { "bill_prefix", "B" } });
    // The service holds the copy of one company at a time. Switching must cause a fresh read, or
    // the second shop would get prefix A.
    AppGlobals::currentCompanyId = second;
    QCOMPARE(load().value("bill_prefix").toString(), QString("B"));
    QCOMPARE(f->spy->reads("bill_settings"), 2);
    QCOMPARE(BillSettingsService::cachedCompanyId, std::optional<QString>(second));
}

void TestBillSettingsService::defaultsNeverCopied()
{
    const QJsonObject first = load();
    QCOMPARE(first, BillSettingsService::getDefaultSettings());
    // A count of keys, so adding or removing a default setting means changing this figure too.
    QCOMPARE(first.size(), 12);
    QVERIFY(!BillSettingsService::cachedSettings);
    // With no settings row nothing is kept, so this second load goes to the backend again. A row
    // saved meanwhile would be seen at once.
    load();
    QCOMPARE(f->spy->reads("bill_settings"), 2);

    // A failed read gives the defaults and keeps nothing either.
    AppGlobals::currentCompanyId.reset();
    QCOMPARE(load().value("bill_prefix").toString(), QString("INV"));
    QVERIFY(!BillSettingsService::cachedSettings);
}

QTEST_GUILESS_MAIN(TestBillSettingsService)
#include "test_bill_settings_service.moc"
