// The open dialog's filter names what the offered files hold.
#include "shared/platform/file_open_dialog.h"

#include <QTest>

using namespace sorvik::platform;

class TestFileFilter : public QObject
{
    Q_OBJECT
private slots:
    void namesTheKind_data()
    {
        QTest::addColumn<QStringList>("extensions");
        QTest::addColumn<QString>("filter");
        // The patterns keep the order in which the extensions are given.
        QTest::newRow("item import") << QStringList { "xlsx", "xls" } << "Spreadsheets (*.xlsx *.xls)";
        QTest::newRow("logo") << QStringList { "png", "jpg", "jpeg" } << "Images (*.png *.jpg *.jpeg)";
        QTest::newRow("bill") << QStringList { "pdf" } << "PDF files (*.pdf)";
        // Each of these extensions has a kind of its own in the rows above. Together they share
        // none, so the name falls back to the plain "Files", while both patterns are still
        // offered.
        QTest::newRow("mixed") << QStringList { "pdf", "png" } << "Files (*.pdf *.png)";
    }
    void namesTheKind()
    {
        QFETCH(QStringList, extensions);
        QFETCH(QString, filter);
        QCOMPARE(fileFilterFor(extensions), filter);
    }
};

QTEST_MAIN(TestFileFilter)
#include "test_file_filter.moc"
